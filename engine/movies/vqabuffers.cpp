// The VQA file's header chunks read into the handle's tables, and the rings and buffers the open
// sizes from them. Every table is sized by its count; a payload that is longer is sought over, a
// shorter one leaves the rest of the table zero.
#include "movies/vqaplay.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Reads at most `keep` payload bytes of a chunk into `kept` (zeroed first) and seeks over the rest.
int Read_Kept(_VQAHandleP* vqap, void* kept, size_t keep, uint32_t size) {
    // Zeroing first lets callers read all the fields they kept from a short chunk. The skip covers
    // whatever wasn't taken, padding included, so the file stands at the next chunk header: with 8
    // bytes kept of 20, the other 12 are passed over.
    std::memset(kept, 0, keep);
    uint64_t const take = size < keep ? size : keep;
    if (take > 0 && VQA_Read(vqap, kept, take) != VQAERR_NONE) return VQAERR_READ;
    if (VQA_Skip(vqap, VQA_Padded(size) - take) != VQAERR_NONE) return VQAERR_READ;
    return VQAERR_NONE;
}

// Reads the next sub-chunk header and checks its identifier.
int Sub_Chunk(_VQAHandleP* vqap, char const (&want)[5], uint32_t* size) {
    // A header that can't be read gives VQAERR_EOF and a different identifier VQAERR_READ. The
    // header has been consumed in both cases, so the caller can't try another name on it.
    uint32_t id = 0;
    if (VQA_Read_Chunk_Header(vqap, &id, size) != VQAERR_NONE) return VQAERR_EOF;
    return id == VQA_ID(want) ? VQAERR_NONE : VQAERR_READ;
}

// A table sub-chunk of `count` entries of `entry` bytes into a new zeroed table.
template <class T> int Read_Table(_VQAHandleP* vqap, char const (&want)[5], T** table, uint64_t count) {
    // The number of entries comes from the header chunk read before, not from this chunk's size.
    // The loaders store that count in the handle first, because freeing the table needs it again.
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, want, &size);
    if (header != VQAERR_NONE) return header;
    uint64_t const bytes = count * sizeof(T);
    void* block = VQA_Alloc(vqap, int64_t(bytes));
    if (block == nullptr) return VQAERR_NOMEM;
    std::memset(block, 0, bytes);
    *table = static_cast<T*>(block);
    // The table already belongs to the handle here, so a read that fails below leaves it for
    // FreeBuffers and nothing is freed on the spot.
    uint64_t const take = size < bytes ? size : bytes;
    if (take > 0 && VQA_Read(vqap, block, take) != VQAERR_NONE) return VQAERR_READ;
    if (VQA_Skip(vqap, VQA_Padded(size) - take) != VQAERR_NONE) return VQAERR_READ;
    return VQAERR_NONE;
}

// The count must be the one the table was allocated with, since VQA_Free is told the size. That is
// why the loaders free an old table before they overwrite its count.
template <class T> void Free_Table(_VQAHandleP* vqap, T*& table, uint64_t count) {
    VQA_Free(vqap, table, int64_t(count * sizeof(T)));
    table = nullptr;
}

// Builds the value byte by byte, lowest first, so neither alignment nor the machine's byte order
// matters: 01 02 00 00 gives 513.
uint32_t Get32(uint8_t const* at) {
    return at[0] | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Free_Rings(_VQAHandleP* vqap, _VQAChunkRing*& rings, uint32_t count) {
    if (rings == nullptr) return;
    // This also works on rings that were only partly made. The array is zeroed when allocated, and
    // Make_Ring records a slot count or slot size only after the memory it describes exists.
    for (uint32_t i = 0; i < count; ++i) {
        _VQAChunkRing& ring = rings[i];
        VQA_Free(vqap, ring.Data, int64_t(ring.SlotCount) * ring.SlotBytes);
        VQA_Free(vqap, ring.Slots, int64_t(ring.SlotCount) * int64_t(sizeof(_VQAChunkSlot)));
    }
    VQA_Free(vqap, rings, int64_t(count) * int64_t(sizeof(_VQAChunkRing)));
    rings = nullptr;
}

bool Make_Ring(_VQAHandleP* vqap, _VQAChunkRing& ring, uint32_t slots, uint32_t largest) {
    // Slots are rounded up to an even size, so a largest chunk of 101 bytes gets 102.
    uint32_t const bytes = uint32_t((uint64_t(largest) + 1) & ~uint64_t(1));
    ring.Slots =
        static_cast<_VQAChunkSlot*>(VQA_Alloc(vqap, int64_t(slots) * int64_t(sizeof(_VQAChunkSlot))));
    if (ring.Slots == nullptr) return false;
    ring.SlotCount = slots;
    // A type whose largest size is zero still gets its slots, but no data block, and their
    // pointers stay null.
    if (bytes > 0) {
        ring.Data = static_cast<uint8_t*>(VQA_Alloc(vqap, int64_t(slots) * bytes));
        if (ring.Data == nullptr) return false;
        ring.SlotBytes = bytes;
    }
    for (uint32_t s = 0; s < slots; ++s) {
        // All slots share one data block, each starting a slot size after the one before, so only
        // the block itself is ever freed.
        ring.Slots[s] = {ring.Data != nullptr ? ring.Data + size_t(s) * bytes : nullptr, 0, -1};
    }
    return true;
}

// Whether some loop meets a type's occurrences so sparsely that a slot more is needed. The scan is
// bounded: past the budget the slot is given, which costs memory and no correctness.
bool Loop_Needs_Slot(_VQAHandleP const* vqap, VQAMFCType const& type, uint64_t& budget) {
    if (vqap->Loops == nullptr || vqap->MFCOccurs == nullptr) return false;
    for (uint32_t l = 0; l < vqap->LoopCount; ++l) {
        VQALoopType const& loop = vqap->Loops[l];
        int64_t first = -1, last = -1;
        for (uint32_t o = 0; o < vqap->MFCOccurCount; ++o) {
            if (budget == 0) return true;
            --budget;
            VQAMFCOccurType const& occur = vqap->MFCOccurs[o];
            if (occur.ID != type.ID) continue;
            // Occurrences are expected in frame order: the first one of this type past the loop's
            // end stops the scan, and any later ones would be missed.
            if (occur.Frame < loop.Start) continue;
            if (occur.Frame > loop.End) break;
            if (first < 0) first = occur.Frame;
            last = occur.Frame;
        }
        if (first < 0) continue;
        // When the loop jumps back, the last occurrence and the first one of the next round lie k
        // + j + 1 frames apart. For a loop of frames 100 to 119 with occurrences at 103 and 115, k
        // is 3 and j is 4, a gap of 8; with a Distance of 10 that calls for one more slot. An
        // occurrence on the loop's first frame, where k is 0, never does.
        int64_t const k = first - loop.Start, j = loop.End - last;
        if (k > 0 && k + j + 1 < int64_t(type.Distance)) return true;
    }
    return false;
}

int Alloc_Custom_Rings(_VQAHandleP* vqap) {
    // Alloc_All has already refused a count below one, so the subtraction further down can't wrap.
    uint32_t const frames = uint32_t(vqap->Config.FrameBuffers);
    if (vqap->MFCTypes != nullptr && vqap->MFCTypeCount > 0) {
        int64_t const bytes = int64_t(vqap->MFCTypeCount) * int64_t(sizeof(_VQAChunkRing));
        vqap->MFCRings = static_cast<_VQAChunkRing*>(VQA_Alloc(vqap, bytes));
        if (vqap->MFCRings == nullptr) return VQAERR_NOMEM;
        std::memset(vqap->MFCRings, 0, size_t(bytes));
        // One budget serves all the types together. Once it is spent, each later type that has
        // loops and occurrences to scan gets the extra slot at once.
        uint64_t budget = uint64_t(1) << 24;
        for (uint32_t t = 0; t < vqap->MFCTypeCount; ++t) {
            VQAMFCType const& type = vqap->MFCTypes[t];
            // A Distance of zero would divide by zero below. The type's ring stays zeroed, without
            // slots.
            if (type.Distance == 0) continue;
            // This is the most occurrences that fit in the buffered frames when they lie Distance
            // apart: 6 frames with a Distance of 4 can hold two, at the first and the fifth.
            uint32_t slots = (frames - 1) / type.Distance + 1;
            if (Loop_Needs_Slot(vqap, type, budget)) ++slots;
            if (!Make_Ring(vqap, vqap->MFCRings[t], slots, type.MaxSize)) return VQAERR_NOMEM;
        }
    }
    if (vqap->MSCTypes != nullptr && vqap->MSCTypeCount > 0) {
        int64_t const bytes = int64_t(vqap->MSCTypeCount) * int64_t(sizeof(_VQAChunkRing));
        vqap->MSCRings = static_cast<_VQAChunkRing*>(VQA_Alloc(vqap, bytes));
        if (vqap->MSCRings == nullptr) return VQAERR_NOMEM;
        std::memset(vqap->MSCRings, 0, size_t(bytes));
        for (uint32_t t = 0; t < vqap->MSCTypeCount; ++t) {
            // These types carry no distance in the sizing, so each gets one slot for every frame
            // buffer.
            if (!Make_Ring(vqap, vqap->MSCRings[t], frames, vqap->MSCTypes[t].MaxSize)) return VQAERR_NOMEM;
        }
    }
    return VQAERR_NONE;
}

// The sound ring, its block records, the staging buffer and the silence block.
int Alloc_Audio(_VQAHandleP* vqap) {
    VQAHeaderType const& h = vqap->Header;
    int64_t rate = h.SampleRate, channels = h.Channels, bits = h.BitsPerSample;
    // Headers up to version 1 get a fixed format in place of their own sound fields. The alternate
    // track is used only when the file has one and the options ask for it.
    if (h.Version <= 1) {
        rate = 22050;
        channels = 1;
        bits = 8;
    } else if ((h.Flags & VQAHDB_ALTAUDIO) && (vqap->Config.PlayOptions & VQAOPTB_ALTAUDIO)) {
        rate = h.AltSampleRate;
        channels = h.AltChannels;
        bits = h.AltBitsPerSample;
    }
    int64_t const per_second = channels * rate * (bits / 8);
    int64_t const block = vqap->Config.AudioBlockSize;
    int64_t ring = vqap->Config.AudioRingSize;
    // A size of -1 asks for a second and a half of sound, cut to whole blocks. At 22050 bytes a
    // second that is 33075 bytes, and blocks of 2048 make it 16 blocks or 32768 bytes.
    if (ring == -1) ring = block > 0 ? (per_second + per_second / 2) / block * block : 0;
    // A ring that holds no whole block could never hand one out.
    if (ring < 1 || block < 1 || ring / block < 1) return VQAERR_RINGSIZE;
    vqap->BytesPerSecond = int32_t(per_second);
    // The full size is kept for freeing, even if the blocks don't use all of it.
    vqap->AudioRingSize = int32_t(ring);
    // A ring from the configuration stays the caller's. FreeBuffers tells the two cases apart by
    // comparing the pointers, so the configured pointer must not change while the buffers exist.
    if (vqap->Config.AudioRing != nullptr) {
        vqap->AudioRing = vqap->Config.AudioRing;
    } else {
        vqap->AudioRing = static_cast<uint8_t*>(VQA_Alloc(vqap, ring));
        if (vqap->AudioRing == nullptr) return VQAERR_NOMEM;
    }
    vqap->BlockCount = int32_t(ring / block);
    if (vqap->BlockCount > 0) {
        vqap->BlockStates = static_cast<uint8_t*>(VQA_Alloc(vqap, vqap->BlockCount));
        vqap->ReplayCounts = static_cast<uint16_t*>(VQA_Alloc(vqap, int64_t(vqap->BlockCount) * 2));
        if (vqap->BlockStates == nullptr || vqap->ReplayCounts == nullptr) return VQAERR_NOMEM;
        std::memset(vqap->BlockStates, 0, size_t(vqap->BlockCount));
        std::memset(vqap->ReplayCounts, 0, size_t(vqap->BlockCount) * 2);
    }
    // A header without a frame rate stages a second's worth of sound per frame.
    int64_t const fps = h.FPS != 0 ? h.FPS : 1;
    // The staging buffer takes two frames of sound and 100 bytes more: at 22050 bytes a second and
    // 15 frames, 1470 * 2 + 100 = 3040. The chunk readers turn to the ring itself for anything
    // larger.
    vqap->StagingSize = int32_t(per_second / fps * 2 + 100);
    vqap->Staging = static_cast<uint8_t*>(VQA_Alloc(vqap, vqap->StagingSize));
    if (vqap->Staging == nullptr) return VQAERR_NOMEM;
    vqap->Silence = static_cast<uint8_t*>(VQA_Alloc(vqap, block));
    if (vqap->Silence == nullptr) return VQAERR_NOMEM;
    std::memset(vqap->Silence, 0, size_t(block));
    return VQAERR_NONE;
}

// Each allocation is stored in the handle or linked into a ring as soon as it is made. An early
// return therefore needs no cleanup here, as AllocBuffers frees whatever the handle holds.
int Alloc_All(_VQAHandleP* vqap) {
    VQAHeaderType const& h = vqap->Header;
    if (vqap->Config.FrameBuffers <= 0) return VQAERR_NOMEM;
    bool const wide = h.ColorMode == 1 || h.ColorMode == 4;
    // The size is rounded down to a multiple of four and four is added, so it always exceeds the
    // exact need: 256 entries of 4 by 2 pixels take 2048 bytes and get 2052. Colour modes 1 and 4
    // double that.
    int64_t codebook = ((int64_t(h.Num1Colors) * h.BlockWidth * h.BlockHeight) & ~int64_t(3)) + 4;
    if (wide) codebook *= 2;
    int64_t largest = h.MaxCBFZSize;
    // The header's largest compressed codebook may not exceed an unpacked one. Zero means that the
    // header gives no figure, and the full codebook size is used.
    if (largest > codebook) return VQAERR_OPEN;
    if (largest == 0) largest = codebook;

    // This is a reference, so the computed number is written back to the configuration. A positive
    // number set by the caller is kept.
    int32_t& codebooks = vqap->Config.CodebookBuffers;
    if (codebooks <= 0) {
        int64_t const group = vqap->Groups != nullptr ? vqap->LargestGroup : h.GroupSize;
        int64_t const frames = vqap->Config.FrameBuffers;
        // If one group covers the whole film, a single codebook is enough.
        if (group == vqap->FrameCount) {
            codebooks = 1;
        } else if (frames < 2) {
            codebooks = 2;
        } else {
            // With 10 frame buffers and groups of 4 frames, q is 2, the count is 3 and five
            // codebooks are made. A group size of zero counts as no further groups instead of
            // dividing by it.
            int64_t const q = group != 0 ? (frames - 2) / group : 0;
            int64_t count = q + 1;
            if ((vqap->Config.PlayOptions & VQAOPTB_LOOPS) && vqap->Loops != nullptr) {
                // Each loop edge that misses a group boundary costs one codebook more. Without a
                // loop table the branch below assumes both misses, which gives the same q + 3.
                int const miss = VQA_BufferPerpareLoop(vqap);
                count = ((miss & 1) ? q + 2 : q + 1) + ((miss & 2) ? 1 : 0);
            } else if (vqap->Config.PlayOptions & VQAOPTB_LOOPS) {
                count = q + 3;
            }
            codebooks = int32_t(count + 2);
        }
    }

    vqap->BufferBits |= VQABUFB_CODEBOOK;
    // The area stored in the handle is four bytes less than the one allocated, and FreeBuffers
    // adds the four back. The two places must change together.
    int64_t const cb_area = (largest & ~int64_t(3)) + 16;
    vqap->CodebookBuffer = static_cast<uint8_t*>(VQA_Alloc(vqap, codebook));
    if (vqap->CodebookBuffer == nullptr) return VQAERR_NOMEM;
    vqap->CodebookSize = int32_t(codebook);
    // The areas are known before the first node, so that a ring left half made is freed whole.
    vqap->CodebookArea = int32_t(cb_area - 4);
    _VQACodebookNode* previous = nullptr;
    for (int32_t i = 0; i < codebooks; ++i) {
        void* block = VQA_Alloc(vqap, int64_t(sizeof(_VQACodebookNode)) + cb_area);
        if (block == nullptr) return VQAERR_NOMEM;
        // The node and its buffer share one allocation, with the buffer right behind the node.
        // Neither may be freed separately.
        auto* node = new (block) _VQACodebookNode();
        node->Buffer = reinterpret_cast<uint8_t*>(node + 1);
        if (previous == nullptr) {
            vqap->CodebookHead = node;
        } else {
            previous->Next = node;
            node->Prev = previous;
        }
        // The ring is closed again after each node, so it is a proper circle even when the next
        // allocation fails.
        node->Next = vqap->CodebookHead;
        vqap->CodebookHead->Prev = node;
        previous = node;
    }
    vqap->CodebookFill = vqap->CodebookHead;
    vqap->CodebookCurrent = vqap->CodebookHead;

    // A block width or height of zero gives no blocks instead of a division by zero.
    int64_t const per_row = h.BlockWidth != 0 ? h.ImageWidth / h.BlockWidth : 0;
    int64_t const per_column = h.BlockHeight != 0 ? h.ImageHeight / h.BlockHeight : 0;
    // Each block takes two bytes: a picture of 320 by 200 in blocks of 4 by 2 has 80 * 100 blocks,
    // so 16000 bytes, and gets 16004.
    int64_t const pointers = ((per_row * per_column * 2) & ~int64_t(3)) + 4;
    int64_t capacity = pointers;
    // Above version 2 the header counts the pointer size in units of 256 bytes, so 70 stands for
    // 17920.
    if (h.MaxPointerSize != 0) capacity = int64_t(h.MaxPointerSize) * (h.Version > 2 ? 256 : 1);
    int64_t const ptr_area = (capacity & ~int64_t(3)) + 8;
    int64_t const pal_area = 1020;
    vqap->BufferBits |= VQABUFB_POINTERS;
    vqap->PointerBuffer = static_cast<uint8_t*>(VQA_Alloc(vqap, pointers));
    if (vqap->PointerBuffer == nullptr) return VQAERR_NOMEM;
    vqap->PointerSize = int32_t(pointers);
    vqap->PointerArea = int32_t(ptr_area - 4);
    vqap->PaletteArea = int32_t(pal_area - 4);
    _VQAFrameNode* head = nullptr;
    _VQAFrameNode* last = nullptr;
    for (int32_t i = 0; i < vqap->Config.FrameBuffers; ++i) {
        // One allocation holds the node, its pointers and its palette in that order. FreeBuffers
        // works out the same total from the two stored areas.
        void* block = VQA_Alloc(vqap, int64_t(sizeof(_VQAFrameNode)) + ptr_area + pal_area);
        if (block == nullptr) return VQAERR_NOMEM;
        auto* node = new (block) _VQAFrameNode();
        node->Pointers = reinterpret_cast<uint8_t*>(node + 1);
        node->Palette = node->Pointers + ptr_area;
        if (head == nullptr) {
            head = node;
        } else {
            last->Next = node;
            node->Prev = last;
        }
        node->Next = head;
        head->Prev = node;
        last = node;
        // Kept at once, so that a later failure frees what is already linked.
        vqap->Drawer.FirstNode = head;
    }
    vqap->LoadNode = head;
    vqap->Drawer.DrawNode = head;
    vqap->Drawer.CurrentNode = head;
    vqap->Drawer.FirstNode = head;

    if (Alloc_Custom_Rings(vqap) != VQAERR_NONE) return VQAERR_NOMEM;
    // If the file has no sound or the options don't ask for it, the ring pointer stays null, and
    // the sound chunk readers skip their chunks.
    if ((h.Flags & VQAHDB_AUDIO) && (vqap->Config.PlayOptions & VQAOPTB_AUDIO)) {
        int const audio = Alloc_Audio(vqap);
        if (audio != VQAERR_NONE) return audio;
    }
    if (vqap->FrameCount > 0) {
        int64_t const bytes = int64_t(vqap->FrameCount) * 4;
        vqap->FrameIndex = static_cast<uint32_t*>(VQA_Alloc(vqap, bytes));
        if (vqap->FrameIndex == nullptr) return VQAERR_NOMEM;
        std::memset(vqap->FrameIndex, 0, size_t(bytes));
    }
    return VQAERR_NONE;
}

} // namespace

int VQA_Load_CINF(_VQAHandleP* vqap, uint32_t) {
    // The old table goes first, while GroupCount still holds its size. The chunk's own size isn't
    // used, because the sub-chunks are read here one after the other.
    Free_Table(vqap, vqap->Groups, vqap->GroupCount);
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, "CINH", &size);
    if (header != VQAERR_NONE) return header;
    uint8_t kept[8];
    if (Read_Kept(vqap, kept, sizeof(kept), size) != VQAERR_NONE) return VQAERR_READ;
    // The first two bytes hold the number of groups and the next two the largest group, which
    // Alloc_All uses only when a group table was read.
    vqap->GroupCount = uint16_t(kept[0] | kept[1] << 8);
    vqap->LargestGroup = uint16_t(kept[2] | kept[3] << 8);
    // With a fixed group size the group table that follows is skipped as an unknown chunk.
    if (vqap->Header.GroupSize != 0 || vqap->GroupCount == 0) return VQAERR_NONE;
    return Read_Table(vqap, "CIND", &vqap->Groups, vqap->GroupCount);
}

int VQA_Load_PINF(_VQAHandleP* vqap, uint32_t) {
    Free_Table(vqap, vqap->PaletteTable, vqap->PaletteFrames);
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, "PINH", &size);
    if (header != VQAERR_NONE) return header;
    uint8_t kept[8];
    if (Read_Kept(vqap, kept, sizeof(kept), size) != VQAERR_NONE) return VQAERR_READ;
    vqap->PaletteFrames = uint16_t(kept[0] | kept[1] << 8);
    // With no frames listed, no table is read and the pointer stays null.
    if (vqap->PaletteFrames == 0) return VQAERR_NONE;
    return Read_Table(vqap, "PIND", &vqap->PaletteTable, vqap->PaletteFrames);
}

int VQA_Load_LINF(_VQAHandleP* vqap, uint32_t) {
    Free_Table(vqap, vqap->Loops, vqap->LoopCount);
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, "LINH", &size);
    if (header != VQAERR_NONE) return header;
    uint8_t kept[8];
    if (Read_Kept(vqap, kept, sizeof(kept), size) != VQAERR_NONE) return VQAERR_READ;
    vqap->LoopCount = uint16_t(kept[0] | kept[1] << 8);
    vqap->LoopFlags = kept[2];
    // A count of zero ends the chunk here, and the null table later tells VQA_BufferPerpareLoop
    // and VQA_LargestLoop that there are no loops.
    if (vqap->LoopCount == 0) return VQAERR_NONE;
    return Read_Table(vqap, "LIND", &vqap->Loops, vqap->LoopCount);
}

int VQA_Load_MFCI(_VQAHandleP* vqap, uint32_t) {
    Free_Table(vqap, vqap->MFCOccurs, vqap->MFCOccurCount);
    Free_Table(vqap, vqap->MFCTypes, vqap->MFCTypeCount);
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, "MFCH", &size);
    if (header != VQAERR_NONE) return header;
    uint8_t kept[16];
    if (Read_Kept(vqap, kept, sizeof(kept), size) != VQAERR_NONE) return VQAERR_READ;
    // Both counts are stored before either table is read, so FreeBuffers has the right sizes even
    // if only the first table was made.
    vqap->MFCOccurCount = Get32(kept);
    vqap->MFCTypeCount = Get32(kept + 4);
    // The occurrences come before the types, and a table with a count of zero is not looked for at
    // all.
    if (vqap->MFCOccurCount != 0) {
        int const result = Read_Table(vqap, "MFCD", &vqap->MFCOccurs, vqap->MFCOccurCount);
        if (result != VQAERR_NONE) return result;
    }
    if (vqap->MFCTypeCount != 0) return Read_Table(vqap, "MFCT", &vqap->MFCTypes, vqap->MFCTypeCount);
    return VQAERR_NONE;
}

int VQA_Load_MSCI(_VQAHandleP* vqap, uint32_t) {
    Free_Table(vqap, vqap->MSCTypes, vqap->MSCTypeCount);
    uint32_t size = 0;
    int const header = Sub_Chunk(vqap, "MSCH", &size);
    if (header != VQAERR_NONE) return header;
    uint8_t kept[8];
    if (Read_Kept(vqap, kept, sizeof(kept), size) != VQAERR_NONE) return VQAERR_READ;
    vqap->MSCTypeCount = Get32(kept);
    // As with the other tables, a count of zero means that no MSCT chunk is expected.
    if (vqap->MSCTypeCount == 0) return VQAERR_NONE;
    return Read_Table(vqap, "MSCT", &vqap->MSCTypes, vqap->MSCTypeCount);
}

int VQA_Load_CLIP(_VQAHandleP* vqap, uint32_t size) {
    return Read_Kept(vqap, &vqap->Clip, sizeof(vqap->Clip), size);
}

// Bit 1 reports loop starts off a group's first frame and bit 2 does the same for loop ends.
// Alloc_All turns them into extra codebooks.
int VQA_BufferPerpareLoop(_VQAHandleP* vqap) {
    if (vqap->Loops == nullptr) return 0;
    bool start_miss = false, end_miss = false;
    unsigned const group = vqap->Header.GroupSize;
    if (group != 0) {
        for (uint32_t l = 0; l < vqap->LoopCount; ++l) {
            // With groups of 8 frames, a loop from 16 to 23 starts on a boundary, but 23 % 8 is 7,
            // so only the end bit is set.
            if (vqap->Loops[l].Start % group != 0) start_miss = true;
            if (vqap->Loops[l].End % group != 0) end_miss = true;
        }
    } else {
        start_miss = end_miss = true;
        // Marking the first frame of each group once makes the test for a loop a single look-up.
        // Without a group table nothing is marked, and both bits stay set.
        std::vector<bool> firsts(65536, false);
        if (vqap->Groups != nullptr) {
            for (uint32_t g = 0; g < vqap->GroupCount; ++g) firsts[vqap->Groups[g].Frame] = true;
        }
        for (uint32_t l = 0; l < vqap->LoopCount; ++l) {
            if (firsts[vqap->Loops[l].Start]) start_miss = false;
            if (firsts[vqap->Loops[l].End]) end_miss = false;
        }
    }
    return (start_miss ? 1 : 0) | (end_miss ? 2 : 0);
}

// Finds the most file bytes that one loop covers. It needs the loop table and the frame index, and
// returns 0 without them or when no loop starts inside the film.
int64_t VQA_LargestLoop(_VQAHandleP* vqap, int64_t file_length) {
    if (vqap->Loops == nullptr || vqap->FrameIndex == nullptr || vqap->FrameCount <= 0) return 0;
    // The low 28 bits of an index entry are the position in units of two bytes, and the top four
    // are masked off: 0x10000010 gives 16 * 2 = 32.
    auto offset = [&](int64_t frame) { return int64_t(vqap->FrameIndex[frame] & 0x0FFFFFFF) * 2; };
    int64_t const last = vqap->FrameCount - 1;
    int64_t largest = 0;
    for (uint32_t l = 0; l < vqap->LoopCount; ++l) {
        VQALoopType const& loop = vqap->Loops[l];
        if (loop.Start > last) continue;
        int64_t const begin = offset(loop.Start);
        // A loop ends where the frame after it begins. The last frame has none after it, so the
        // file length is used, or the last frame's own start when the length isn't known.
        int64_t const end =
            loop.End >= last ? (file_length > 0 ? file_length : offset(last)) : offset(loop.End + 1);
        if (end - begin > largest) largest = end - begin;
    }
    return largest;
}

// Leaves either all the buffers or none. A failure also frees the tables read from the header
// chunks, so those must be loaded again before another attempt. Codes other than VQAERR_OPEN and
// VQAERR_RINGSIZE are returned as VQAERR_NOMEM.
int AllocBuffers(_VQAHandleP* vqap) {
    int const result = Alloc_All(vqap);
    if (result == VQAERR_NONE) return VQAERR_NONE;
    FreeBuffers(vqap);
    return result == VQAERR_OPEN || result == VQAERR_RINGSIZE ? result : VQAERR_NOMEM;
}

// Frees by recorded sizes, so the counts, the areas and the configured block size must still be
// those used for the allocation. Pointers are cleared as they go, and the counts are left as they
// were.
void FreeBuffers(_VQAHandleP* vqap) {
    VQA_Free(vqap, vqap->CodebookBuffer, vqap->CodebookSize);
    vqap->CodebookBuffer = nullptr;
    Free_Table(vqap, vqap->FrameIndex, uint64_t(vqap->FrameCount > 0 ? vqap->FrameCount : 0));
    if (vqap->AudioRing != nullptr && vqap->AudioRing != vqap->Config.AudioRing) {
        VQA_Free(vqap, vqap->AudioRing, vqap->AudioRingSize);
    }
    // This is cleared for a caller's ring as well. A null ring is what turns the sound functions
    // off, even though the block count stays.
    vqap->AudioRing = nullptr;
    Free_Table(vqap, vqap->BlockStates, uint64_t(vqap->BlockCount));
    Free_Table(vqap, vqap->ReplayCounts, uint64_t(vqap->BlockCount));
    VQA_Free(vqap, vqap->Staging, vqap->StagingSize);
    vqap->Staging = nullptr;
    VQA_Free(vqap, vqap->Silence, vqap->Config.AudioBlockSize);
    vqap->Silence = nullptr;
    // Puts back the four bytes that Alloc_All took off each of the two areas.
    int64_t const frame_block =
        int64_t(sizeof(_VQAFrameNode)) + vqap->PointerArea + 4 + vqap->PaletteArea + 4;
    if (_VQAFrameNode* head = vqap->Drawer.FirstNode) {
        _VQAFrameNode* node = head;
        do {
            // The link must be read before the node is freed. The walk ends on coming back to the
            // head, whose address is only compared by then, not followed.
            _VQAFrameNode* const next = node->Next;
            VQA_Free(vqap, node, frame_block);
            node = next;
        } while (node != nullptr && node != head);
    }
    vqap->Drawer.FirstNode = vqap->Drawer.DrawNode = vqap->Drawer.CurrentNode = vqap->LoadNode = nullptr;
    int64_t const cb_block = int64_t(sizeof(_VQACodebookNode)) + vqap->CodebookArea + 4;
    if (_VQACodebookNode* head = vqap->CodebookHead) {
        _VQACodebookNode* node = head;
        do {
            _VQACodebookNode* const next = node->Next;
            VQA_Free(vqap, node, cb_block);
            node = next;
        } while (node != nullptr && node != head);
    }
    vqap->CodebookHead = vqap->CodebookFill = vqap->CodebookCurrent = vqap->CodebookLastLoaded = nullptr;
    VQA_Free(vqap, vqap->PointerBuffer, vqap->PointerSize);
    vqap->PointerBuffer = nullptr;
    Free_Table(vqap, vqap->PaletteTable, vqap->PaletteFrames);
    Free_Table(vqap, vqap->Groups, vqap->GroupCount);
    // The rings go through the type counts, not through the type tables, so the order of these
    // calls is free as long as the counts stand.
    Free_Rings(vqap, vqap->MFCRings, vqap->MFCTypeCount);
    Free_Rings(vqap, vqap->MSCRings, vqap->MSCTypeCount);
    Free_Table(vqap, vqap->MFCOccurs, vqap->MFCOccurCount);
    Free_Table(vqap, vqap->MFCTypes, vqap->MFCTypeCount);
    Free_Table(vqap, vqap->MSCTypes, vqap->MSCTypeCount);
    Free_Table(vqap, vqap->Loops, vqap->LoopCount);
    // The loop cache has its own bit, which is cleared only together with the data it describes.
    if (vqap->CacheData != nullptr) {
        VQA_Free(vqap, vqap->CacheData, vqap->CacheSize);
        vqap->CacheData = nullptr;
        vqap->BufferBits &= ~VQABUFB_LOOPCACHE;
    }
    vqap->BufferBits &= ~(VQABUFB_CODEBOOK | VQABUFB_POINTERS);
}
