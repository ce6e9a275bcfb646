// The VQA player's loading side: frame after frame into the frame and codebook rings, sound into
// the sound ring, custom chunks into their slots, loops re-entered at their end, the loop cache,
// and seeks that reload the codebook, palette and sound a frame needs. Every payload is checked
// against the area it goes into before a byte of it is read.
#include <cstdio>
#include <cstring>

#include "movies/vqaplay.h"
#include "winport/native/lcw.h"

namespace {

// Loads a movie frame by frame from a chunked stream into rings of frame and codebook nodes.
// VQA_LoadFrame wraps Load_Frame, which picks the cache or the file, deals with the end of a loop
// or movie, then reads chunks until one completes the frame. CodebookFill and CodebookCurrent
// carry the codebook state from one load to the next. A full sound ring suspends a load in
// mid-frame; VQAPLAYB_AUDIOWAIT and the kept chunk header let the next call take it up. Seeks move
// the stream, rebuild codebook, palette and sound state, and run the same loader with skip flags.
void* Origin(int origin) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(origin));
}

// Returns VQAERR_READ itself, so a caller can report and leave in one statement.
int Too_Large(_VQAHandleP* vqap, uint32_t id, uint32_t size, char const* area) {
    char name[5] = {char(id), char(id >> 8), char(id >> 16), char(id >> 24), 0};
    for (char& c : name) {
        // Keeps control characters from a damaged id out of the log. A zero byte is left alone and
        // ends the name early.
        if (c != 0 && (c < 0x20 || c > 0x7E)) c = '?';
    }
    std::fprintf(stderr, "movies: %s: a %s chunk of %u bytes does not fit its %s\n", vqap->Name, name, size,
                 area);
    return VQAERR_READ;
}

// Moves the staged sound into the ring; a full ring marks the load as waiting for the sound.
int Copy_Audio_Or_Wait(_VQAHandleP* vqap) {
    int const copied = CopyAudio(vqap);
    if (copied == VQAERR_SLEEPING) {
        // With this flag set, the next Load_Frame reads no new chunk header but goes on with the
        // one kept in ChunkID and ChunkSize.
        vqap->PlayState |= VQAPLAYB_AUDIOWAIT;
        return VQAERR_SLEEPING;
    }
    if (copied == VQAERR_NONE) vqap->PlayState &= ~VQAPLAYB_AUDIOWAIT;
    return copied;
}

// Expects an id that Is_Sound has accepted: whatever is not one of the three SND ids counts as the
// alternate track. Without the audio option neither track is taken.
bool Sound_Track(_VQAHandleP const* vqap, uint32_t id) {
    uint32_t const options = vqap->Config.PlayOptions;
    if (!(options & VQAOPTB_AUDIO)) return false;
    bool const alternate = (options & VQAOPTB_ALTAUDIO) != 0;
    if (id == VQA_ID("SND0") || id == VQA_ID("SND1") || id == VQA_ID("SND2")) return !alternate;
    return alternate;
}

bool Is_Sound(uint32_t id) {
    return id == VQA_ID("SND0") || id == VQA_ID("SND1") || id == VQA_ID("SND2") || id == VQA_ID("SNA0") ||
           id == VQA_ID("SNA1") || id == VQA_ID("SNA2");
}

// Load_Frame also uses this to find a frame's end, since a pointer chunk outside a group completes
// the frame.
bool Is_Pointers(uint32_t id) {
    return id == VQA_ID("VPT0") || id == VQA_ID("VPTD") || id == VQA_ID("VPTK") || id == VQA_ID("VPTR") ||
           id == VQA_ID("VPTZ") || id == VQA_ID("VPDZ") || id == VQA_ID("VPKZ") || id == VQA_ID("VPRZ");
}

// Versions 1 and 2 store their LCW streams without the end code. It goes right after the
// stream's last byte: further on, the bytes between are left from earlier data and unpack as
// commands (a palette, which never fills its limit, came out longer than a palette).
void End_Code(_VQAHandleP const* vqap, uint8_t* stream, uint32_t size) {
    // Writes one byte past the stream. For a stream flush with the end of its area that is index
    // area + 0, so the buffer must be larger than the area; the raw loaders count on 4 bytes more.
    if (vqap->Version <= 2) stream[size] = 0x80;
}

int Skip_Chunk(_VQAHandleP* vqap, uint32_t size) {
    return VQA_Skip(vqap, VQA_Padded(size)) == VQAERR_NONE ? VQAERR_NONE : VQAERR_SEEK;
}

int Read_Into(_VQAHandleP* vqap, void* at, uint64_t padded) {
    return VQA_Read(vqap, at, padded) == VQAERR_NONE ? VQAERR_NONE : VQAERR_READ;
}

// The fill node takes the codebook and the ring moves on.
void Codebook_Done(_VQAHandleP* vqap, int32_t size, int32_t flags) {
    _VQACodebookNode* node = vqap->CodebookFill;
    node->Size = size;
    node->Flags = flags;
    // The next codebook part sees a count of 0 and starts a new codebook in the next node.
    vqap->PartCount = 0;
    vqap->PartBytes = 0;
    // A frame takes its codebook before its chunks are read, so a codebook finished during a frame
    // normally serves from the following frame on. Frame 0 and loop starts are treated apart in
    // Load_Frame.
    vqap->CodebookCurrent = node;
    vqap->CodebookFill = node->Next;
}

// Reads a whole codebook in one chunk. Raw data goes to the front of the fill node's buffer.
// Compressed data goes flush against the end of the area, with CompOffset telling where it starts:
// 300 bytes in an area of 1000 start at 700.
int Load_CBF(_VQAHandleP* vqap, uint32_t id, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    _VQACodebookNode* node = vqap->CodebookFill;
    if (id == VQA_ID("CBF0")) {
        if (padded > uint64_t(vqap->CodebookArea) + 4) return Too_Large(vqap, id, size, "codebook area");
        if (Read_Into(vqap, node->Buffer, padded) != VQAERR_NONE) return VQAERR_READ;
        node->CompOffset = 0;
        Codebook_Done(vqap, int32_t(size), VQACBB_NEW);
        return VQAERR_NONE;
    }
    // The 4 bytes allowed to a raw codebook are not allowed here, because a padded size above the
    // area would make the offset below negative.
    if (padded > uint64_t(vqap->CodebookArea)) return Too_Large(vqap, id, size, "codebook area");
    int32_t const offset = vqap->CodebookArea - int32_t(padded);
    if (Read_Into(vqap, node->Buffer + offset, padded) != VQAERR_NONE) return VQAERR_READ;
    End_Code(vqap, node->Buffer + offset, size);
    node->CompOffset = offset;
    Codebook_Done(vqap, int32_t(size), VQACBB_NEW | VQACBB_COMPRESSED);
    return VQAERR_NONE;
}

// Gathers a codebook that is spread over several frames. The first part sets up the counters,
// later parts are appended, and the codebook is handed to Codebook_Done when GroupSize parts are
// in or, without a fixed group size, when the bytes reach the size the group table gives.
int Load_Parts(_VQAHandleP* vqap, uint32_t size, bool compressed) {
    uint64_t const padded = VQA_Padded(size);
    _VQACodebookNode* node = vqap->CodebookFill;
    int const group = vqap->Header.GroupSize;
    if (vqap->PartCount == 0) {
        vqap->PartBytes = 0;
        if (group != 0) {
            vqap->PartExpected = compressed ? int32_t(((group + 1) & ~1) + uint64_t(group) * padded) : 0;
        } else {
            vqap->PartExpected = 0;
            // The parts gathered now belong to the next group, so its size is wanted. With groups
            // at frames 0, 8 and 15 and frame 8 loading, the entry for 15 is taken. If no later
            // group exists the expected size stays 0, and a part with data is refused below.
            for (uint32_t g = 0; vqap->Groups != nullptr && g < vqap->GroupCount; ++g) {
                if (vqap->Groups[g].Frame > vqap->NextFrame) {
                    vqap->PartExpected = int32_t(vqap->Groups[g].Size);
                    break;
                }
            }
        }
        node->CompOffset = 0;
    }
    uint32_t const id = compressed ? VQA_ID("CBPZ") : VQA_ID("CBP0");
    uint64_t const at = uint64_t(node->CompOffset) + uint64_t(vqap->PartBytes);
    // The check counts from where this part will land, not from the start of the buffer, so the
    // sum of the parts is bounded as well as the single chunk.
    if (at + padded > uint64_t(vqap->CodebookArea)) return Too_Large(vqap, id, size, "codebook area");
    if (Read_Into(vqap, node->Buffer + at, padded) != VQAERR_NONE) return VQAERR_READ;
    ++vqap->PartCount;
    // The true size is added, not the padded one, so the next part overwrites the padding and the
    // codebook stays unbroken.
    vqap->PartBytes += int32_t(size);
    bool complete = false;
    if (group != 0) {
        complete = vqap->PartCount >= group;
    } else {
        // Completion is an exact match of bytes, so a sum that jumps past it would never complete;
        // it is reported as a read error instead.
        if (vqap->PartBytes > vqap->PartExpected) {
            std::fprintf(stderr, "movies: %s: codebook parts of %d bytes pass the %d expected\n", vqap->Name,
                         vqap->PartBytes, vqap->PartExpected);
            return VQAERR_READ;
        }
        complete = vqap->PartBytes == vqap->PartExpected;
    }
    if (!complete) return VQAERR_NONE;
    if (compressed) {
        End_Code(vqap, node->Buffer + node->CompOffset, uint32_t(vqap->PartBytes));
        Codebook_Done(vqap, vqap->PartBytes, VQACBB_NEW | VQACBB_COMPRESSED);
    } else {
        Codebook_Done(vqap, vqap->PartBytes, VQACBB_NEW);
    }
    return VQAERR_NONE;
}

// The palette goes to the drawer at once when the movie has only the one.
void Single_Palette(_VQAHandleP* vqap, uint8_t const* palette, int32_t size) {
    if (vqap->PaletteFrames != 1) return;
    // A palette longer than the drawer's array is cut to the array's size.
    int32_t const kept =
        size < int32_t(sizeof(vqap->Drawer.Palette)) ? size : int32_t(sizeof(vqap->Drawer.Palette));
    std::memcpy(vqap->Drawer.Palette, palette, size_t(kept));
    vqap->Drawer.PaletteSize = kept;
    vqap->Drawer.Flags |= VQADRWB_PALETTE;
}

int Load_CPL0(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    _VQAFrameNode* node = vqap->LoadNode;
    if (padded > uint64_t(vqap->PaletteArea) + 4)
        return Too_Large(vqap, VQA_ID("CPL0"), size, "palette area");
    if (Read_Into(vqap, node->Palette, padded) != VQAERR_NONE) return VQAERR_READ;
    // Load_Frame does not clear the compressed-palette bit when a node is used again, so a raw
    // palette has to clear it here or it would be taken for a packed one.
    node->Flags = (node->Flags & ~VQAFRMB_PALCOMP) | VQAFRMB_PALETTE;
    node->PalOffset = 0;
    node->PaletteSize = int32_t(size);
    Single_Palette(vqap, node->Palette, int32_t(size));
    return VQAERR_NONE;
}

// Stores a frame's block pointers in the load node. The four ids ending in Z are packed and go
// against the end of the pointer area; the others go to its front and may use the 4 bytes beyond
// it.
int Load_Pointers(_VQAHandleP* vqap, uint32_t id, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    _VQAFrameNode* node = vqap->LoadNode;
    bool const compressed =
        id == VQA_ID("VPTZ") || id == VQA_ID("VPDZ") || id == VQA_ID("VPKZ") || id == VQA_ID("VPRZ");
    if (compressed) {
        if (padded > uint64_t(vqap->PointerArea)) return Too_Large(vqap, id, size, "pointer area");
        int32_t const offset = vqap->PointerArea - int32_t(padded);
        if (Read_Into(vqap, node->Pointers + offset, padded) != VQAERR_NONE) return VQAERR_READ;
        End_Code(vqap, node->Pointers + offset, size);
        node->PtrOffset = offset;
        node->Flags |= VQAFRMB_PTRCOMP;
    } else {
        if (padded > uint64_t(vqap->PointerArea) + 4) return Too_Large(vqap, id, size, "pointer area");
        if (Read_Into(vqap, node->Pointers, padded) != VQAERR_NONE) return VQAERR_READ;
        node->PtrOffset = 0;
        node->Flags &= ~VQAFRMB_PTRCOMP;
    }
    // Load_Frame has cleared both bits for a fresh frame, so ids not named here leave them off.
    if (id == VQA_ID("VPTK") || id == VQA_ID("VPKZ")) node->Flags |= VQAFRMB_KEY;
    if (id == VQA_ID("VPTR") || id == VQA_ID("VPRZ")) node->Flags |= VQAFRMB_SECOND;
    return VQAERR_NONE;
}

// The chunks a frame group may hold, with the same skip bits as outside one: -1 taken, 0 not a
// group's chunk, or a result code.
int Group_Chunk(_VQAHandleP* vqap, uint32_t id, uint32_t size, int flags) {
    if (id == VQA_ID("CBF0") || id == VQA_ID("CBFZ")) {
        // Skipping still moves the stream past the payload, so the next header is read from the
        // right place.
        if (flags & VQALOADB_NOCODEBOOK) return Skip_Chunk(vqap, size);
        return Load_CBF(vqap, id, size);
    }
    if (id == VQA_ID("CBP0") || id == VQA_ID("CBPZ")) {
        if (flags & VQALOADB_NOPARTS) return Skip_Chunk(vqap, size);
        return id == VQA_ID("CBP0") ? Load_CBP0(vqap, size) : Load_CBPZ(vqap, size);
    }
    if (id == VQA_ID("CPL0") || id == VQA_ID("CPLZ")) {
        if (flags & VQALOADB_NOPALETTE) return Skip_Chunk(vqap, size);
        return id == VQA_ID("CPL0") ? Load_CPL0(vqap, size) : Load_CPLZ(vqap, size);
    }
    if (Is_Pointers(id)) {
        if (flags & VQALOADB_NOPOINTERS) return Skip_Chunk(vqap, size);
        return Load_Pointers(vqap, id, size);
    }
    // This 0 differs from VQAERR_NONE; Load_VQF and Load_Frame test for the two separately.
    return 0;
}

// Looks the id up among the MFC types and then, if not found there, the MSC types; the first match
// wins. When *taken stays false the payload has not been touched, and Load_Frame must skip it.
int Load_Custom(_VQAHandleP* vqap, uint32_t id, uint32_t size, bool* taken) {
    *taken = false;
    _VQAChunkRing* ring = nullptr;
    uint32_t largest = 0;
    for (uint32_t t = 0; vqap->MFCTypes != nullptr && vqap->MFCRings != nullptr && t < vqap->MFCTypeCount;
         ++t) {
        if (vqap->MFCTypes[t].ID == id) {
            ring = &vqap->MFCRings[t];
            largest = vqap->MFCTypes[t].MaxSize;
            break;
        }
    }
    if (ring == nullptr) {
        for (uint32_t t = 0; vqap->MSCTypes != nullptr && vqap->MSCRings != nullptr && t < vqap->MSCTypeCount;
             ++t) {
            if (vqap->MSCTypes[t].ID == id) {
                ring = &vqap->MSCRings[t];
                largest = vqap->MSCTypes[t].MaxSize;
                break;
            }
        }
    }
    // A type that is ignored has no slots.
    if (ring == nullptr || ring->SlotCount == 0) return VQAERR_NONE;
    *taken = true;
    // Two limits apply: the type's declared maximum for the data itself, and the slot's real room
    // for the padded bytes that are read.
    if (size > largest || VQA_Padded(size) > ring->SlotBytes) return Too_Large(vqap, id, size, "custom slot");
    _VQAChunkSlot& slot = ring->Slots[ring->NextSlot];
    slot.Size = size;
    // NextFrame is still the number of the frame being loaded, as Load_Frame raises it at the end.
    slot.Frame = vqap->NextFrame;
    // The slots are used in turn and the oldest is overwritten: with three, the order is 0, 1, 2,
    // 0.
    ring->NextSlot = ring->NextSlot + 1 >= ring->SlotCount ? 0 : ring->NextSlot + 1;
    uint64_t const padded = VQA_Padded(size);
    // An empty chunk reads nothing but still takes up a slot.
    if (padded > 0 && Read_Into(vqap, slot.Data, padded) != VQAERR_NONE) return VQAERR_READ;
    vqap->LoadNode->Flags |= VQAFRMB_CUSTOM;
    return VQAERR_NONE;
}

// Sets the sound decoder's state from the file. The chunk holds at most 12 bytes: left index (2),
// left predictor (4), right index (2), right predictor (4). Without a sound ring the payload is
// just passed over.
int Load_SN2J(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    if (vqap->AudioRing == nullptr) {
        return VQA_Skip(vqap, padded) == VQAERR_NONE ? VQAERR_NONE : VQAERR_READ;
    }
    if (padded > 12) return Too_Large(vqap, VQA_ID("SN2J"), size, "decoder state");
    // What the chunk does not hold keeps its value.
    SosCodecState& codec = vqap->Codec;
    uint8_t words[12];
    // The buffer starts as a copy of the present state and the chunk is read over it, so a chunk
    // of 6 bytes replaces the left channel and leaves the right.
    std::memcpy(words, &codec.left_index, 2);
    std::memcpy(words + 2, &codec.left_predictor, 4);
    std::memcpy(words + 6, &codec.right_index, 2);
    std::memcpy(words + 8, &codec.right_predictor, 4);
    if (padded > 0 && Read_Into(vqap, words, padded) != VQAERR_NONE) return VQAERR_READ;
    std::memcpy(&codec.left_index, words, 2);
    std::memcpy(&codec.left_predictor, words + 2, 4);
    // A mono movie's right channel state is left alone even if the chunk has bytes for it.
    if (vqap->Channels == 2) {
        std::memcpy(&codec.right_index, words + 6, 2);
        std::memcpy(&codec.right_predictor, words + 8, 4);
    }
    return VQAERR_NONE;
}

// A frame's bytes from the frame index: to the next frame, or for the last to the file's end;
// -1 when the file length cannot be had.
int64_t Frame_Size(_VQAHandleP* vqap, int frame) {
    int64_t const own = VQA_FrameOffset(vqap, frame);
    int64_t end = 0;
    if (frame + 1 < vqap->FrameCount) {
        end = VQA_FrameOffset(vqap, frame + 1);
    } else {
        int length = 0;
        // The last frame has no successor in the index, so the stream is asked for its length.
        if (vqap->Config.StreamHook(vqap, VQACMD_LENGTH, &length, 0) != 0) return -1;
        end = length;
    }
    // Offsets that do not rise give 0, which keeps negative sizes out of the cache's sums.
    return end > own ? end - own : 0;
}

bool Loop_Start(_VQAHandleP* vqap, int frame) {
    return VQA_IsFrameStartOfLoop(vqap, frame) != 0;
}

// Step 1 of a load: the loop cache. Answers -1, or a result code.
int Use_Cache(_VQAHandleP* vqap, bool resuming) {
    int const f = vqap->NextFrame;
    int64_t const off = f < vqap->FrameCount ? VQA_FrameOffset(vqap, f) : 0;
    // Arriving at the loop's first frame under a new loop index works out again which frames the
    // cache may hold.
    if (f == vqap->LoopStart && vqap->CacheLoop != vqap->LoopIndex) {
        // The bytes cached so far are dropped only if the new loop starts at another frame; for
        // the same start they are still the right ones.
        if (f != vqap->CacheFirst) {
            vqap->CacheOffset = off;
            vqap->CacheFill = 0;
            vqap->CacheRead = 0;
        }
        vqap->CacheLoop = vqap->LoopIndex;
        vqap->CacheFirst = f;
        int64_t sum = 0;
        int last = vqap->LoopEnd;
        for (int g = f; g <= vqap->LoopEnd; ++g) {
            int64_t const bytes = Frame_Size(vqap, g);
            if (bytes < 0) {
                last = g - 1;
                break;
            }
            sum += bytes;
            // Whole frames alone are counted in: with room for 1000 bytes and frames of 400 each,
            // the third brings the sum to 1200, so the range ends with the second.
            if (sum > vqap->CacheSize) {
                last = g - 1;
                break;
            }
        }
        vqap->CacheLast = last;
    }
    // Outside the cached range, or with no range set, the file's hook stays in place and the frame
    // is read as usual.
    if (vqap->CacheFirst < 0 || f < vqap->CacheFirst || f > vqap->CacheLast) return VQAERR_NONE;
    int64_t const end = vqap->CacheOffset + vqap->CacheFill;
    // The cache grows by one frame at a time, and only when the wanted frame begins exactly where
    // the cached bytes end. A suspended load is already inside its frame, so it must not start the
    // copy again.
    if (off == end && !resuming) {
        int64_t const bytes = Frame_Size(vqap, f);
        // A frame that does not fit what is left is read from the file.
        if (bytes < 0 || int64_t(vqap->CacheFill) + bytes > vqap->CacheSize) return VQAERR_NONE;
        // Frames served from memory do not move the file, so its position has to be set before the
        // new frame is copied in.
        if (vqap->Config.StreamHook != Memory_VQA_Stream_Handler &&
            vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(0), int(off)) != 0) {
            return VQAERR_SEEK;
        }
        if (bytes > 0 && VQA_Read(vqap, vqap->CacheData + vqap->CacheFill, uint64_t(bytes)) != VQAERR_NONE) {
            return VQAERR_READ;
        }
        vqap->CacheFill += int32_t(bytes);
    }
    if (off < vqap->CacheOffset + vqap->CacheFill && off >= vqap->CacheOffset) {
        // A chunk refused by a full sound ring is read again from where it was left.
        if (!resuming) vqap->CacheRead = int32_t(off - vqap->CacheOffset);
        // From here the chunk reads of this load come out of memory. VQA_LoadFrame puts the file's
        // hook back afterwards.
        vqap->Config.StreamHook = Memory_VQA_Stream_Handler;
    }
    return VQAERR_NONE;
}

// Step 3 of a load: the loop end. Answers 0 when the load goes on, else its result.
int Loop_End(_VQAHandleP* vqap, VQAStreamHook file_hook) {
    int const old_end = vqap->LoopEnd;
    int const old_next = vqap->NextLoopEnd;
    int const old_stop = vqap->StopFrame;
    bool const queued = vqap->NextLoopEnd != -1;
    // A queued loop end replaces the present one now. The stop frame moves with it, or the new
    // loop would be cut off at the old stop.
    if (queued) {
        vqap->LoopEnd = vqap->NextLoopEnd;
        vqap->StopFrame = vqap->NextLoopEnd;
        vqap->NextLoopEnd = -1;
    }
    // A failed entry puts the registers back and points NextFrame just past the old end, so the
    // next load arrives at the loop end again and can retry.
    auto restore = [&](int result) {
        vqap->LoopEnd = old_end;
        vqap->NextLoopEnd = old_next;
        vqap->StopFrame = old_stop;
        vqap->NextFrame = old_end + 1;
        return result;
    };
    _VQAFrameNode* node = vqap->LoadNode;
    int result = VQAERR_NONE;
    // When the next loop starts right after the old one, as 10-19 after 0-9, the stream is already
    // in place and no seek is made.
    if (vqap->NextFrame != vqap->LoopStart) {
        // The frames a re-entry loads lie inside the loop; one past its end again is a loop whose
        // registers contradict each other, and is refused rather than entered without end.
        if (vqap->LoopEntering) return restore(VQAERR_SEEK);
        vqap->NextFrame = vqap->LoopStart;
        // The node is still in use, so nothing is read and the caller gets the same answer as for
        // any full ring.
        if (vqap->LoadNode->Flags & VQAFRMB_LOADED) return restore(VQAERR_NOBUFFER);
        bool const sound = (vqap->Config.PlayOptions & VQAOPTB_AUDIO) != 0;
        // A loop needs at least two frames and a frame index to seek with. A movie played with
        // sound must also have the header flag for looping audio.
        if (vqap->LoopStart >= vqap->StopFrame || vqap->FrameIndex == nullptr ||
            (sound && !(vqap->Header.Flags & VQAHDB_LOOPAUDIO))) {
            return restore(VQAERR_SEEK);
        }
        vqap->LoopEntering = true;
        // The seek's reads go to the file, whatever the frame before was read from.
        vqap->Config.StreamHook = file_hook;
        // With colour mode 0, a loop start that is neither frame 0 nor listed in the loop table
        // may depend on a palette from an earlier frame, so that one is fetched first.
        if (vqap->ColorMode == 0 && vqap->LoopStart != 0 && !Loop_Start(vqap, vqap->LoopStart)) {
            int const palette = VQA_ReloadPalette(vqap, vqap->LoopStart, true);
            if (palette != VQAERR_NONE) {
                vqap->LoopEntering = false;
                return restore(palette);
            }
            // The palette load counts NextFrame from 0 and raises it, so it has to be set again.
            vqap->NextFrame = vqap->LoopStart;
        }
        bool ready = false;
        result = VQA_SeekGroup(vqap, vqap->LoopStart, vqap->Header.GroupSize, false, false, &ready);
        if (result == VQAERR_NONE) {
            vqap->NextFrame = vqap->LoopStart;
            // Taken before the load, which moves LoadNode on; the loop flags below must land on
            // the loop's first frame.
            node = vqap->LoadNode;
            // If the seek already has the codebook in memory, the frame's own copy of it is
            // skipped.
            result = VQA_LoadFrame(vqap, ready ? VQALOADB_PRIMING | VQALOADB_NOCODEBOOK : VQALOADB_PRIMING);
        }
        vqap->LoopEntering = false;
        // Sleeping is no failure here: the frame waits for room in the sound ring and the next
        // call resumes it, so the loop counts as entered.
        if (result != VQAERR_NONE && result != VQAERR_SLEEPING) return restore(result);
    }
    vqap->PlayState |= VQAPLAYB_LOOPED;
    if (!queued) {
        node->Flags |= VQAFRMB_LOOPREPEAT;
        // -1 means repeating without end and is not counted down.
        if (vqap->LoopRepeats != -1) --vqap->LoopRepeats;
    } else {
        node->Flags |= VQAFRMB_LOOPCHANGE;
        vqap->DrawLoopEnd = old_end;
        vqap->LoopRepeats = vqap->NextLoopRepeats;
        vqap->NextLoopRepeats = -1;
        vqap->PlayState |= VQAPLAYB_LOOPCHANGE;
    }
    return result;
}

// Loads one frame into LoadNode. The checks come in a fixed order: cache, loop end, stop frame,
// free node; then chunks are read until one completes the frame. A return of VQAERR_SLEEPING
// leaves the frame half loaded, and the same call must be made again to go on. The flags choose
// which kinds of chunk are skipped.
int Load_Frame(_VQAHandleP* vqap, int flags, VQAStreamHook file_hook) {
    bool const resuming = (vqap->PlayState & VQAPLAYB_AUDIOWAIT) != 0;
    uint32_t const options = vqap->Config.PlayOptions;
    if ((options & VQAOPTB_LOOPS) && (vqap->BufferBits & VQABUFB_LOOPCACHE) && vqap->LoopIndex >= 0) {
        int const cached = Use_Cache(vqap, resuming);
        if (cached != VQAERR_NONE) return cached;
    }
    int const f = vqap->NextFrame;
    bool allow_loop_group = !(flags & VQALOADB_PRIMING);
    if (f == 0 || Loop_Start(vqap, f)) {
        // Makes this frame's own codebook go into the node that is current, which is the one the
        // frame is given below. Elsewhere a new codebook goes into the next node.
        if (!(flags & VQALOADB_PRIMING)) vqap->CodebookFill = vqap->CodebookCurrent;
    }
    // With no repeats left the loop end is ignored and loading runs on to the stop frame.
    if ((options & VQAOPTB_LOOPS) && (vqap->LoopRepeats > 0 || vqap->LoopRepeats == -1) &&
        f > vqap->LoopEnd) {
        return Loop_End(vqap, file_hook);
    }
    if (f > vqap->StopFrame) {
        if ((options & VQAOPTB_AUDIO) && !(options & VQAOPTB_ALTAUDIO) && !(flags & VQALOADB_NOSOUND)) {
            // The last staged sound has to reach the ring before the end of data is announced. If
            // the ring is full the end is put off, and a later call comes back here to try again.
            int const copied = Copy_Audio_Or_Wait(vqap);
            if (copied != VQAERR_NONE) return copied;
            vqap->SoundBits.fetch_or(VQAAUDB_DATAEND);
        }
        return VQAERR_EOF;
    }
    _VQAFrameNode* node = vqap->LoadNode;
    // A loaded node that has not been released or marked for reloading is refused, so a frame
    // still waiting is not overwritten.
    if ((node->Flags & VQAFRMB_LOADED) && !(node->Flags & VQAFRMB_RELOAD)) {
        ++vqap->LoadWaits;
        return VQAERR_NOBUFFER;
    }
    // A resumed load keeps the byte count, codebook and flags of its first try, since chunks read
    // before the wait have already set them.
    if (!resuming) {
        vqap->FrameBytes = 0;
        node->Codebook = vqap->CodebookCurrent;
        node->Flags &= ~(VQAFRMB_KEY | VQAFRMB_PTRCOMP | VQAFRMB_SECOND | VQAFRMB_PTRSHARED |
                         VQAFRMB_SHOWNAGAIN | VQAFRMB_RELOAD);
    }
    bool loop_group = false;
    // On resuming, the first pass skips the header read, because the waiting chunk's header was
    // already taken from the stream.
    bool again = resuming;
    for (;;) {
        if (!again) {
            if (VQA_Read_Chunk_Header(vqap, &vqap->ChunkID, &vqap->ChunkSize) != VQAERR_NONE)
                return VQAERR_EOF;
            // Kept within its word whatever sizes the chunks claim.
            int64_t const bytes = int64_t(vqap->FrameBytes) + vqap->ChunkSize;
            vqap->FrameBytes = bytes < 0x7FFFFFFF ? int32_t(bytes) : 0x7FFFFFFF;
        }
        again = false;
        uint32_t const id = vqap->ChunkID;
        uint32_t const size = vqap->ChunkSize;
        int result = VQAERR_NONE;
        bool complete = false;
        if (Is_Sound(id)) {
            if (Sound_Track(vqap, id) && !(flags & VQALOADB_NOSOUND)) {
                // The staged sound must be moved out before the next chunk is loaded. Returning
                // here leaves the payload unread, so the chunk is still whole when the load
                // resumes.
                int const copied = Copy_Audio_Or_Wait(vqap);
                if (copied != VQAERR_NONE) return copied;
                if (id == VQA_ID("SND0") || id == VQA_ID("SNA0")) {
                    result = Load_SND0(vqap, size);
                } else if (id == VQA_ID("SND1") || id == VQA_ID("SNA1")) {
                    result = Load_SND1(vqap, size);
                } else {
                    result = Load_SND2(vqap, size);
                }
                if (result != VQAERR_NONE) return result == VQAERR_SEEK ? VQAERR_SEEK : VQAERR_READ;
            } else {
                result = Skip_Chunk(vqap, size);
            }
        } else if (id == VQA_ID("SN2J")) {
            if ((options & VQAOPTB_AUDIO) && !(options & VQAOPTB_ALTAUDIO) && !(flags & VQALOADB_NOSOUND)) {
                result = Load_SN2J(vqap, size);
            } else {
                result = Skip_Chunk(vqap, size);
            }
        } else if (id == VQA_ID("VQFR") || id == VQA_ID("VQFK")) {
            // If the flags rule out everything a frame group can hold, the group is passed over in
            // one step instead of chunk by chunk.
            int const all = VQALOADB_NOPALETTE | VQALOADB_NOPOINTERS | VQALOADB_NOPARTS | VQALOADB_NOCODEBOOK;
            if ((flags & all) == all) {
                result = Skip_Chunk(vqap, size);
            } else if (Load_VQF(vqap, size, flags) != VQAERR_NONE) {
                return VQAERR_READ;
            }
            if (id == VQA_ID("VQFK")) node->Flags |= VQAFRMB_KEY;
            // Sound and custom chunks found after this one are left in the stream and are read by
            // the next frame's load.
            complete = true;
        } else if (id == VQA_ID("VQFL")) {
            // Loop groups are read by normal loads and passed over while priming.
            if (allow_loop_group) {
                if (Load_VQF(vqap, size, flags) != VQAERR_NONE) return VQAERR_READ;
                loop_group = true;
                // The loop group normally comes before the frame itself, so reading goes on after
                // it. A load without pointers can stop here if the header has the loop-skip flag,
                // leaving the stream right behind the group.
                complete = (flags & VQALOADB_NOPOINTERS) && (vqap->Header.Flags & VQAHDB_LOOPSKIP);
            } else {
                result = Skip_Chunk(vqap, size);
            }
        } else {
            result = Group_Chunk(vqap, id, size, flags);
            // A result of 0 means that the chunk is not one of a frame's own, so the custom types
            // are tried and an unknown id is skipped.
            if (result == 0) {
                bool taken = false;
                result = Load_Custom(vqap, id, size, &taken);
                if (!taken && result == VQAERR_NONE) result = Skip_Chunk(vqap, size);
            } else if (Is_Pointers(id)) {
                complete = true;
            }
        }
        if (result != VQAERR_NONE) return result;
        if (complete) break;
    }
    // Frame 0 is left out of the largest size.
    if (f >= 1 && vqap->FrameBytes > vqap->LargestFrameBytes) vqap->LargestFrameBytes = vqap->FrameBytes;
    if ((f == 0 || Loop_Start(vqap, f)) && !loop_group && !(flags & VQALOADB_PRIMING)) {
        // Taking a codebook has moved the fill pointer on by one, so its predecessor is the
        // codebook just loaded, which this frame must be drawn with.
        vqap->CodebookCurrent = vqap->CodebookFill->Prev;
        node->Codebook = vqap->CodebookCurrent;
    }
    // Without pointers there is nothing to draw, so the node is not marked loaded and LoadNode
    // stays. The next load reuses the node, along with a palette this one may have left in it.
    if (flags & VQALOADB_NOPOINTERS) {
        ++vqap->NextFrame;
        return VQAERR_NONE;
    }
    node->FrameNum = f;
    vqap->LastLoadedFrame = f;
    vqap->CodebookLastLoaded = node->Codebook;
    // The marking comes once the node's contents are in, and then LoadNode moves on to the next
    // one.
    node->Flags |= VQAFRMB_LOADED;
    vqap->LoadNode = node->Next;
    ++vqap->NextFrame;
    return VQAERR_NONE;
}

// The frame b's own load at frame 0 or a loop start, reading its codebook (and, with header
// flag bit 4, its loop frame group alone).
int Load_Loop_Codebook(_VQAHandleP* vqap, int b, int flags, bool cache, bool* ready) {
    bool const stops_at_group = (vqap->Header.Flags & VQAHDB_LOOPSKIP) != 0;
    // A frame read whole is read again by its real load: its codebook parts wait for that one.
    int const result = VQA_LoadFrame(vqap, stops_at_group ? flags : flags | VQALOADB_NOPARTS);
    if (result != VQAERR_NONE) return result;
    // The load above counted the frame as done, but its pointers are still to come.
    vqap->NextFrame = b;
    // After a loop group the stream already stands where the real load should begin. A frame read
    // whole has to be read from its start again, in the cache or in the file.
    if (!stops_at_group) {
        if (cache) {
            vqap->CacheRead = 0;
        } else if (vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(0), int(VQA_FrameOffset(vqap, b))) !=
                   0) {
            return VQAERR_SEEK;
        }
    }
    *ready = true;
    return VQAERR_NONE;
}

} // namespace

// The low 28 bits of an index entry hold half the file offset and the upper bits are flags:
// 0x40000100 gives 0x100 * 2 = 512. Without an index, or for a frame outside it, the answer is 0.
int64_t VQA_FrameOffset(_VQAHandleP const* vqap, int frame) {
    if (vqap->FrameIndex == nullptr || frame < 0 || frame >= vqap->FrameCount) return 0;
    return int64_t(vqap->FrameIndex[frame] & 0x0FFFFFFF) * 2;
}

int VQA_LoadFrame(_VQAHandleP* vqap, int flags) {
    // The cache reader stands in for the file for one frame; the file's hook comes back whatever
    // the load answers.
    VQAStreamHook const file_hook =
        vqap->Config.StreamHook == Memory_VQA_Stream_Handler ? vqap->CacheHook : vqap->Config.StreamHook;
    // Loads can nest, since Loop_End loads frames from inside Load_Frame. Keeping the file's hook
    // here means the cache reader is not mistaken for it.
    vqap->CacheHook = file_hook;
    int const result = Load_Frame(vqap, flags, file_hook);
    vqap->Config.StreamHook = file_hook;
    return result;
}

// Reads the chunks inside a frame group, passing the skip flags on to Group_Chunk. An unknown
// chunk is an error here, while outside a group Load_Frame skips it.
int Load_VQF(_VQAHandleP* vqap, uint32_t size, int flags) {
    if (size == 0 || size == 0xFFFFFFFFu) return VQAERR_NONE;
    uint64_t const group = VQA_Padded(size);
    uint64_t taken = 0;
    while (taken < group) {
        uint32_t id = 0, sub = 0;
        if (VQA_Read_Chunk_Header(vqap, &id, &sub) != VQAERR_NONE) return VQAERR_EOF;
        int const result = Group_Chunk(vqap, id, sub, flags);
        if (result == 0) {
            std::fprintf(stderr, "movies: %s: a frame group holds an unknown chunk\n", vqap->Name);
            return VQAERR_READ;
        }
        if (result != VQAERR_NONE) return result;
        // Chunk headers count towards the group's length: a chunk of 300 bytes uses up 308.
        taken += VQA_Padded(sub) + 8;
    }
    return VQAERR_NONE;
}

int Load_CBP0(_VQAHandleP* vqap, uint32_t size) {
    return Load_Parts(vqap, size, false);
}

int Load_CBPZ(_VQAHandleP* vqap, uint32_t size) {
    return Load_Parts(vqap, size, true);
}

// Places a packed palette against the end of the palette area and, if the movie has only one
// palette, unpacks it to the front of the same buffer straight away. Otherwise the node keeps it
// packed, with PalOffset and the flag saying so.
int Load_CPLZ(_VQAHandleP* vqap, uint32_t size) {
    uint64_t const padded = VQA_Padded(size);
    _VQAFrameNode* node = vqap->LoadNode;
    if (padded > uint64_t(vqap->PaletteArea)) return Too_Large(vqap, VQA_ID("CPLZ"), size, "palette area");
    int32_t const offset = vqap->PaletteArea - int32_t(padded);
    if (Read_Into(vqap, node->Palette + offset, padded) != VQAERR_NONE) return VQAERR_READ;
    End_Code(vqap, node->Palette + offset, size);
    node->Flags |= VQAFRMB_PALETTE | VQAFRMB_PALCOMP;
    node->PalOffset = offset;
    node->PaletteSize = int32_t(size);
    if (vqap->PaletteFrames == 1) {
        // Unpacked at once, in place: the drawing side then finds it as stored.
        size_t const length = size_t(vqap->PaletteArea + 4 - offset);
        ptrdiff_t n =
            tv2port::lcw_uncompress(node->Palette + offset, length, node->Palette, size_t(vqap->PaletteArea));
        // A palette that fails to unpack becomes an empty one, and the frame still loads.
        if (n < 0) n = 0;
        node->Flags &= ~VQAFRMB_PALCOMP;
        node->PalOffset = 0;
        node->PaletteSize = int32_t(n);
        Single_Palette(vqap, node->Palette, int32_t(n));
    }
    return VQAERR_NONE;
}

// Makes one load attempt for each frame buffer. A full ring, of frames or of sound, just ends that
// attempt, while other results go back to the caller; VQA_SeekFrame accepts an end of file among
// them, as happens close to the movie's end.
int PrimeBuffers(_VQAHandleP* vqap) {
    for (int32_t i = 0; i < vqap->Config.FrameBuffers; ++i) {
        int const result = VQA_LoadFrame(vqap, VQALOADB_PRIMING);
        if (result == VQAERR_NONE) {
            ++vqap->FramesLoaded;
        } else if (result != VQAERR_NOBUFFER && result != VQAERR_SLEEPING) {
            return result;
        }
    }
    return VQAERR_NONE;
}

// Decides which frames the loader treats as carrying a codebook of their own. Frame 0 counts even
// without a loop table.
int VQA_IsFrameStartOfLoop(_VQAHandleP* vqap, int frame) {
    if (frame == 0) return 1;
    if (vqap->LoopCount == 0 || vqap->Loops == nullptr || !(vqap->LoopFlags & 3)) return 0;
    for (uint32_t l = 0; l < vqap->LoopCount; ++l) {
        if (vqap->Loops[l].Start == frame) return 1;
    }
    return 0;
}

// With CacheFirst at -1, the next arrival at a loop's first frame sees a different start and sets
// CacheOffset, so that field needs no reset.
void VQA_ResetCache(_VQAHandle* handle) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    vqap->CacheLoop = -1;
    vqap->CacheFirst = -1;
    vqap->CacheLast = -1;
    vqap->CacheFill = 0;
    vqap->CacheRead = 0;
}

// Selects a loop by its place in the loop table. The index is kept because the loop cache works
// only while LoopIndex is not negative.
int VQA_SetLoop(_VQAHandle* handle, int loop, int repeats, int mode) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (vqap->Loops == nullptr || loop < 0 || loop >= vqap->LoopCount) return VQAERR_LOOP;
    vqap->LoopIndex = loop;
    return VQA_SetLoop_Internal(vqap, vqap->Loops[loop].Start, vqap->Loops[loop].End, repeats, mode);
}

// Mode 2 enters the loop at once by seeking. Mode 1 does so only if no repeats are left, and
// otherwise queues the loop's end and repeats until Loop_End picks them up. Mode 0 changes the
// running loop's repeats without a seek. A loop must lie inside the movie and have at least two
// frames.
int VQA_SetLoop_Internal(_VQAHandleP* vqap, int first, int last, int repeats, int mode) {
    if (first < 0 || first >= vqap->FrameCount || last >= vqap->FrameCount || first >= last || mode < 0 ||
        mode > 2) {
        return VQAERR_LOOP;
    }
    if (repeats < 0) repeats = -1;
    if (mode == 2 || (mode == 1 && vqap->LoopRepeats == 0)) {
        vqap->LoopRepeats = repeats;
        vqap->LoopStart = first;
        vqap->LoopEnd = last;
        // Set before the seek, because VQA_SeekFrame refuses a frame beyond StopFrame.
        vqap->StopFrame = last;
        return VQA_SeekFrame(vqap, first) < 0 ? VQAERR_LOOP : VQAERR_NONE;
    }
    // While the looped flag is set, the drawing side's loop registers are left alone and the new
    // range goes into the Switch fields.
    if (vqap->PlayState & VQAPLAYB_LOOPED) {
        vqap->SwitchLoopStart = first;
        if (mode == 0) {
            vqap->SwitchLoopEnd = last;
            vqap->LoopRepeats = repeats;
            vqap->LoopStart = first;
        } else {
            vqap->SwitchLoopEnd = vqap->LoopEnd;
            vqap->NextLoopEnd = last;
            vqap->NextLoopRepeats = repeats;
        }
        return VQAERR_NONE;
    }
    vqap->DrawLoopEnd = last;
    vqap->DrawLoopStart = first;
    vqap->LoopStart = first;
    if (mode == 0) {
        // The loading side ends this loop where the drawing side does.
        vqap->LoopEnd = last;
        vqap->LoopRepeats = repeats;
    } else {
        vqap->NextLoopEnd = last;
        vqap->NextLoopRepeats = repeats;
    }
    return VQAERR_NONE;
}

// Restarts loading and drawing at a frame and returns its number, or an error code. Sound is
// stopped, the cache and last frame number are reset, palette, codebook and sound are rebuilt,
// then the frame buffers are filled again.
int VQA_SeekFrame(_VQAHandle* handle, int frame) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    if (vqap->SoundBits & VQAAUDB_PLAYING) VQA_StopAudio(vqap);
    if (frame < 0 || frame > vqap->StopFrame || vqap->FrameIndex == nullptr) return VQAERR_SEEK;
    VQA_ResetCache(vqap);
    VQA_ResetLastFrameNum(vqap);
    int32_t palette = 0;
    if (vqap->ColorMode == 0 && frame != 0 && !Loop_Start(vqap, frame)) {
        int const result = VQA_ReloadPalette(vqap, frame, true);
        if (result != VQAERR_NONE) return result;
        // Remembered because the reloaded palette sits in LoadNode and its flags are about to be
        // cleared with the rest.
        palette = vqap->LoadNode->Flags & (VQAFRMB_PALETTE | VQAFRMB_PALCOMP);
    }
    vqap->NextFrame = frame;
    bool ready = false;
    bool const ahead = !(vqap->Header.Flags & VQAHDB_LOOPAUDIO);
    int result = VQA_SeekGroup(vqap, frame, vqap->Header.GroupSize, ahead, true, &ready);
    if (result != VQAERR_NONE) return result;
    vqap->NextFrame = frame;
    _VQAFrameNode* node = vqap->Drawer.FirstNode;
    if (node != nullptr) {
        do {
            // Empties the whole ring. The load node alone keeps its palette bits, so the palette
            // goes out with the first frame loaded into it.
            node->Flags = node == vqap->LoadNode ? palette : 0;
            node = node->Next;
        } while (node != vqap->Drawer.FirstNode);
    }
    // Drawing starts at the node that is filled next, which holds the frame sought.
    vqap->Drawer.DrawNode = vqap->LoadNode;
    vqap->PlayState &= ~(VQAPLAYB_LOADDONE | VQAPLAYB_DRAWDONE);
    result = PrimeBuffers(vqap);
    if (result != VQAERR_NONE && result != VQAERR_EOF) return result;
    int32_t const rate = vqap->Config.TimingRate;
    // Sets the clock to the frame's time in sixtieths of a second: frame 30 at a rate of 15 gives
    // 120.
    VQA_SetTimer(vqap, rate > 0 ? int32_t(int64_t(frame) * 60 / rate) : 0);
    return frame;
}

// Brings the stream to frame b with its codebook, and with reset its sound, in place. It reads the
// frames from d up to b without pointers, so none of them is drawn; e is the last frame of the
// group before b's. *ready_out tells whether the codebook is already there.
int VQA_SeekGroup(_VQAHandleP* vqap, int b, int group, bool ahead, bool reset, bool* ready_out) {
    if (vqap->FrameIndex == nullptr) return VQAERR_SEEK;
    // Whatever chunk waited for room in the ring belongs to where the file was.
    vqap->PlayState &= ~VQAPLAYB_AUDIOWAIT;
    int d = b, e = b;
    int flags = VQALOADB_NOPALETTE | VQALOADB_NOPOINTERS;
    bool ready = true;
    if (vqap->Config.CodebookBuffers >= 2) {
        int i = 0, n = 0;
        if (group < 1) {
            // The group holding the frame, or the last one when none does.
            int const count = vqap->Groups != nullptr ? vqap->GroupCount : 0;
            auto group_of = [&](int frame) {
                for (int g = 0; g < count; ++g) {
                    if (vqap->Groups[g].Frame <= frame &&
                        (g + 1 == count || frame < vqap->Groups[g + 1].Frame)) {
                        return g;
                    }
                }
                return count > 0 ? count - 1 : 0;
            };
            i = group_of(b);
            int const first = count > 0 ? vqap->Groups[i].Frame : 0;
            d = i > 0 ? vqap->Groups[i - 1].Frame : first;
            e = first - 1;
            n = group_of(vqap->LastLoadedFrame);
        } else {
            i = b / group;
            // A group's codebook is made of the parts in the group before it. For frame 20 with
            // groups of 8, i is 2, so reading starts at frame 8; frames 8 to 15 give the codebook,
            // and 16 to 19 begin the next one.
            d = i > 0 ? (i - 1) * group : 0;
            e = i * group - 1;
            n = vqap->LastLoadedFrame / group;
        }
        if (reset) {
            vqap->CodebookCurrent = vqap->CodebookHead;
            vqap->CodebookFill = vqap->CodebookHead;
            ready = false;
        } else if (i == n && vqap->CodebookLastLoaded != nullptr) {
            // The last loaded frame is in the same group, so its codebook is still right. Reading
            // can start at this group's first frame, where the parts of the next codebook begin.
            vqap->CodebookCurrent = vqap->CodebookLastLoaded;
            vqap->CodebookFill = vqap->CodebookCurrent->Next;
            d = e + 1;
            ready = true;
        } else if (vqap->PartCount > 0) {
            ready = false;
        } else {
            ready = false;
            bool used = false;
            _VQAFrameNode* node = vqap->Drawer.FirstNode;
            do {
                if ((node->Flags & VQAFRMB_LOADED) && node->Codebook == vqap->CodebookCurrent) used = true;
                node = node->Next;
            } while (node != vqap->Drawer.FirstNode);
            // The current node can be filled again only if no loaded frame refers to it, or such a
            // frame would be drawn with the wrong codebook.
            if (!used) vqap->CodebookFill = vqap->CodebookCurrent;
        }
        vqap->PartCount = 0;
        vqap->PartBytes = 0;
        // Past the first group the codebook comes from parts, so whole codebook chunks are
        // skipped; for the first group they are needed.
        if (i != 0) flags = VQALOADB_NOPALETTE | VQALOADB_NOPOINTERS | VQALOADB_NOCODEBOOK;
    }
    if (ready_out != nullptr) *ready_out = ready;

    int g = b;
    bool const sound =
        (vqap->Config.PlayOptions & VQAOPTB_AUDIO) && vqap->AudioRing != nullptr && vqap->BlockCount > 0;
    bool sound_ahead = false;
    if (sound) {
        // Bytes of sound a second: 22050 samples of 16 bits on one channel make 44100.
        int64_t const per_second = int64_t(vqap->SampleRate) * vqap->Channels * vqap->BitsPerSample / 8;
        int64_t a = vqap->Header.SoundAhead;
        if (a == 0 && !(vqap->Header.Flags & VQAHDB_LOOPAUDIO)) a = per_second / 2;
        int64_t const l = vqap->Config.SelectRate > 0 ? per_second / vqap->Config.SelectRate : 0;
        int64_t skip = 0;
        if (ahead && a > 0 && l > 0) {
            sound_ahead = true;
            int64_t const o = a / l;
            // Sound lies in the file ahead of its picture. With 22050 bytes ahead and 2940 a
            // frame, o is 7 with a remainder, so frame 20's sound begins in frame 12, after 2940 +
            // 20580 - 22050 = 1470 bytes, which are to be skipped.
            int64_t const u = b - o - (o * l < a ? 1 : 0);
            skip = u < 0 ? l * b : l + o * l - a;
            g = u > 0 ? int(u) : 0;
            // If the sound starts earlier than the codebook parts, reading has to start there too.
            if (g < d) d = g;
        }
        if (reset) {
            int32_t const block = vqap->Config.AudioBlockSize;
            int32_t const span = vqap->BlockCount * block;
            for (int32_t k = 0; k < vqap->BlockCount; ++k) VQA_SetBlock(vqap, k, false);
            std::memset(vqap->ReplayCounts, 0, size_t(vqap->BlockCount) * 2);
            std::memset(vqap->AudioRing, 0, size_t(span));
            vqap->StagingBytes = 0;
            vqap->SkipBytes = int32_t(skip < 0x7FFFFFFF ? skip : 0x7FFFFFFF);
            vqap->PlayBlock = 0;
            vqap->PlayOffset = 0;
            vqap->FirstQueued = -1;
            vqap->QueuedOffset = 0;
            vqap->SoundBits.fetch_and(~(VQAAUDB_DATAEND | VQAAUDB_DRAINED | VQAAUDB_MISSING));
            // The sound that the frames before the start would have brought is silence.
            int32_t const silence = g != 0 ? int32_t(a < span ? a : span) : 0;
            for (int32_t k = 0; k < silence / block; ++k) VQA_SetBlock(vqap, k, true);
            // The lead of silence counts as written, so new sound goes in behind it. A lead as
            // long as the ring wraps to 0. The release store comes after the blocks are marked, so
            // a reader that acquires the offset sees them.
            vqap->AudioWrite.store(silence % span, std::memory_order_release);
        }
    }

    if (b != 0 && !Loop_Start(vqap, b)) {
        if (vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(0), int(VQA_FrameOffset(vqap, d))) != 0) {
            return VQAERR_SEEK;
        }
        vqap->NextFrame = d;
        if (!sound_ahead) flags |= VQALOADB_NOSOUND;
        while (d < b) {
            // The same node serves for all these frames, and a loaded mark left on it would make
            // Load_Frame refuse them.
            if (reset) vqap->LoadNode->Flags &= ~VQAFRMB_LOADED;
            int f = flags;
            if (sound_ahead) {
                // Sound taken in should begin with this frame, so anything staged earlier is
                // dropped.
                if (reset && d == g) vqap->StagingBytes = 0;
                if (d < g) f |= VQALOADB_NOSOUND;
            }
            // Reached when the sound start has pulled reading back before this group: those older
            // parts belong to a codebook that is already in memory.
            if (d <= e && ready) f |= VQALOADB_NOPARTS;
            int const result = VQA_LoadFrame(vqap, f);
            if (result == VQAERR_NONE ||
                (reset && (result == VQAERR_NOBUFFER || result == VQAERR_SLEEPING))) {
                ++d;
            } else {
                return result;
            }
        }
        return VQAERR_NONE;
    }

    // From here on b is frame 0 or a loop start. Such a frame brings its own codebook, so no
    // earlier frame has to be read.
    if (reset) vqap->LoadNode->Flags = 0;
    flags = VQALOADB_NOSOUND | VQALOADB_NOPOINTERS | VQALOADB_NOCODEBOOK;
    if (!ready) {
        // Makes the fill node current, so the codebook read next goes into the node that the frame
        // will refer to.
        vqap->CodebookCurrent = vqap->CodebookFill;
        flags = VQALOADB_NOSOUND | VQALOADB_NOPOINTERS;
    }
    bool cached = false, partial = false;
    if ((vqap->BufferBits & VQABUFB_LOOPCACHE) && b == vqap->CacheFirst && vqap->CacheFill > 0) {
        cached = true;
        vqap->CacheRead = 0;
        // Finds where the loop's bytes end, to tell whether the cache covers them. A loop that
        // ends with the movie has no following offset, so one byte past its last frame's start
        // stands in.
        int64_t const end = vqap->LoopEnd + 1 < vqap->FrameCount ? VQA_FrameOffset(vqap, vqap->LoopEnd + 1)
                                                                 : VQA_FrameOffset(vqap, vqap->LoopEnd) + 1;
        partial = vqap->CacheOffset + vqap->CacheFill < end;
    } else if (vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(0), int(VQA_FrameOffset(vqap, b))) != 0) {
        return VQAERR_SEEK;
    }
    vqap->NextFrame = b;
    int result = VQAERR_NONE;
    if (b != 0 && (!ready || !(vqap->Header.Flags & VQAHDB_LOOPSKIP))) {
        // The codebook is fetched now, ahead of the frame's real load. Once it is there,
        // *ready_out tells Loop_End to skip the frame's copy of it.
        if (!ready) result = Load_Loop_Codebook(vqap, b, flags, cached, &ready);
        if (ready_out != nullptr) *ready_out = ready;
    }
    // Past the cached bytes the loop goes on from the file.
    if (partial && result == VQAERR_NONE) {
        int64_t const at = vqap->CacheOffset + vqap->CacheFill;
        if (vqap->Config.StreamHook(vqap, VQACMD_SEEKCHECK, Origin(0), int(at)) != 0) return VQAERR_SEEK;
    }
    if (reset && (result == VQAERR_NOBUFFER || result == VQAERR_SLEEPING)) return VQAERR_NONE;
    return result;
}

// Finds the palette in force at a frame and loads just that one into LoadNode. Without reset
// nothing is read if the last loaded frame used the same palette. A movie without palettes counts
// as success.
int VQA_ReloadPalette(_VQAHandleP* vqap, int frame, bool reset) {
    if (frame > vqap->StopFrame || vqap->FrameIndex == nullptr) return VQAERR_SEEK;
    auto palette_frame = [&](int at) {
        if (vqap->PaletteTable != nullptr && vqap->PaletteFrames >= 2) {
            int found = vqap->PaletteTable[vqap->PaletteFrames - 1];
            for (int k = 0; k + 1 < vqap->PaletteFrames; ++k) {
                // An entry holds until the next one: with palettes at 0, 40 and 90, frame 50 uses
                // 40, and frame 120 falls to the last entry, 90.
                if (vqap->PaletteTable[k] <= at && at < vqap->PaletteTable[k + 1]) {
                    found = vqap->PaletteTable[k];
                    break;
                }
            }
            return found;
        }
        if (vqap->PaletteTable != nullptr && vqap->PaletteFrames == 1) return int(vqap->PaletteTable[0]);
        // Without a table the frame index is searched backwards for the flag bit that marks a
        // palette.
        for (int k = at < vqap->FrameCount ? at : vqap->FrameCount - 1; k >= 0; --k) {
            if (vqap->FrameIndex[k] & (1u << 30)) return k;
        }
        return -1;
    };
    // The one palette was copied to the drawer when it was first loaded, so it is still in force.
    if (vqap->PaletteTable != nullptr && vqap->PaletteFrames == 1 && !reset) return VQAERR_NONE;
    int const p = palette_frame(frame);
    if (p < 0 || p >= vqap->FrameCount) return VQAERR_NONE;
    if (!reset) {
        int const last = vqap->LastLoadedFrame >= 0 ? palette_frame(vqap->LastLoadedFrame) : -1;
        if (last < 0 || last == p) return VQAERR_NONE;
    }
    if (vqap->Config.StreamHook(vqap, VQACMD_SEEK, Origin(0), int(VQA_FrameOffset(vqap, p))) != 0) {
        return VQAERR_SEEK;
    }
    // The stream has moved, so a chunk header kept for a waiting load no longer matches what comes
    // next.
    vqap->PlayState &= ~VQAPLAYB_AUDIOWAIT;
    if (reset) {
        vqap->PartCount = 0;
        vqap->PartBytes = 0;
        vqap->CodebookFill = vqap->CodebookHead;
        vqap->CodebookCurrent = vqap->CodebookHead;
        // The count starts from 0 although the stream stands at the palette's frame; VQA_SeekFrame
        // and Loop_End set NextFrame again afterwards.
        vqap->NextFrame = 0;
        vqap->LoadNode->Flags = 0;
    }
    int const saved = vqap->NextFrame;
    int const result =
        VQA_LoadFrame(vqap, VQALOADB_NOSOUND | VQALOADB_NOPOINTERS | VQALOADB_NOPARTS | VQALOADB_NOCODEBOOK);
    // The load raised NextFrame, but this frame was read for its palette alone.
    if (!reset) vqap->NextFrame = saved;
    return result;
}

// Serves stream commands from the loop cache in place of the file, answering 0 for success and 1
// for refusal, so the chunk readers need not know where the bytes come from.
int Memory_VQA_Stream_Handler(_VQAHandle* handle, int code, void* pointer, int value) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    switch (code) {
    case VQACMD_READ:
        // A read that goes past the cached bytes is refused whole, not cut short, and the position
        // stays where it was.
        if (value < 0 || int64_t(vqap->CacheRead) + value > vqap->CacheFill) return 1;
        if (value > 0) std::memcpy(pointer, vqap->CacheData + vqap->CacheRead, size_t(value));
        vqap->CacheRead += value;
        return 0;
    case VQACMD_SEEK:
    case VQACMD_SEEKCHECK: {
        // The origin travels in the pointer argument as a small number, as the Origin helper packs
        // it.
        intptr_t const origin = reinterpret_cast<intptr_t>(pointer);
        int64_t to = 0;
        if (origin == 0) {
            if (value < vqap->CacheOffset) return 1;
            // Absolute seeks are given as file offsets: 5200 with a cache that begins at 5000
            // becomes position 200.
            to = value - vqap->CacheOffset;
        } else if (origin == 1) {
            to = int64_t(vqap->CacheRead) + value;
        } else {
            return 1;
        }
        // A position past the cached bytes is accepted here; the next read that wants data from
        // there is refused.
        if (to < 0 || to > 0x7FFFFFFF) return 1;
        vqap->CacheRead = int32_t(to);
        return 0;
    }
    case VQACMD_WRITE:
        return 1;
    default:
        return 0;
    }
}
