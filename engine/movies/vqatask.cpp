// The VQA player's display side: the play loop that alternates loading and drawing, the choice of
// the frame due at the movie clock with late frames skipped, the unpacking and decoding of the
// chosen frame, and the palette, codebook, loop and custom chunk events.
#include <cstring>

#include "movies/vqaplay.h"
#include "winport/native/lcw.h"

namespace {

// These bits share drawer.Flags with VQADRWB_PALETTE, which holds bit 0, so they start at bit 1.
// BEHIND runs the display one frame behind the clock, REPEAT lets a frame be shown again when no
// new one is ready or due, and STEP takes a frame while paused without asking the clock. HOLD
// makes Draw stay on the node and User_Update keep it loaded.
enum : uint32_t {
    DRAWER_BEHIND = 1u << 1,
    DRAWER_REPEAT = 1u << 2,
    DRAWER_HOLD = 1u << 3,
    DRAWER_STEP = 1u << 4,
};

// Clock time, in sixtieths of a second, at which a frame falls due: frame 30 at a rate of 15 gives
// 30 * 60 / 15 = 120. The product is taken in 64 bits so that a large frame number cannot
// overflow. A rate of zero or less makes every frame due at once.
uint32_t Frame_Time(_VQAHandleP const* vqap, int frame) {
    int32_t const rate = vqap->Config.TimingRate;
    return rate > 0 ? uint32_t(int64_t(frame) * 60 / rate) : 0;
}

// Both bits are needed: frames already loaded are still to be drawn after loading stops.
bool Ended(_VQAHandleP const* vqap) {
    return (vqap->PlayState & (VQAPLAYB_DRAWDONE | VQAPLAYB_LOADDONE)) ==
           (VQAPLAYB_DRAWDONE | VQAPLAYB_LOADDONE);
}

// Clearing the flags drops VQAFRMB_LOADED, so Select_Frame won't take the node until it is loaded
// again. The old flags stay in ShownFlags, from which Select_Frame can bring the node back for a
// repeat.
void Free_Node(_VQAFrameNode* node) {
    node->ShownFlags = node->Flags;
    node->Flags = 0;
}

// Calls the hook unchecked; callers must first see that EventHook is not null.
intptr_t Event(_VQAHandleP* vqap, int code, void* pointer, int value) {
    return vqap->Config.EventHook(vqap, code, pointer, value);
}

// A palette still packed is unpacked where it lies.
void Unpack_Palette(_VQAHandleP* vqap, _VQAFrameNode* node) {
    // The bit is cleared below, so a second call for the same node does nothing.
    if (!(node->Flags & VQAFRMB_PALCOMP)) return;
    // The palette buffer is taken as PaletteArea + 4 bytes with the packed data from PalOffset to
    // its end. With an area of 800 and an offset of 100, 704 bytes may be read.
    size_t const length = size_t(vqap->PaletteArea + 4 - node->PalOffset);
    ptrdiff_t const n = tv2port::lcw_uncompress(node->Palette + node->PalOffset, length, node->Palette,
                                                size_t(vqap->PaletteArea));
    // A failed unpack leaves an empty palette rather than a negative size.
    node->PaletteSize = n > 0 ? int32_t(n) : 0;
    node->PalOffset = 0;
    node->Flags &= ~VQAFRMB_PALCOMP;
}

// Limits a size to the 768 bytes of drawer.Palette, which keeps the copy in Select_Frame within
// bounds.
int32_t Palette_Bytes(int32_t size) {
    return size < 0 ? 0 : size > 768 ? 768 : size;
}

// The loop events and custom chunks a frame carries, delivered and cleared.
void Frame_Events(_VQAHandleP* vqap, _VQAFrameNode* node) {
    // Each bit is cleared once its event is out, so a node that is held or brought back does not
    // deliver it twice. Without a hook the bits stay set.
    if (vqap->Config.EventHook == nullptr) return;
    // The pointer argument carries the frame number itself, not an address.
    void* const frame = reinterpret_cast<void*>(static_cast<intptr_t>(node->FrameNum));
    if (node->Flags & VQAFRMB_LOOPREPEAT) {
        Event(vqap, VQAEVENT_LOOPREPEAT, frame, vqap->LoopIndex);
        node->Flags &= ~VQAFRMB_LOOPREPEAT;
    }
    if (node->Flags & VQAFRMB_LOOPCHANGE) {
        Event(vqap, VQAEVENT_LOOPSTART, frame, vqap->LoopIndex);
        node->Flags &= ~VQAFRMB_LOOPCHANGE;
    }
    if (node->Flags & VQAFRMB_CUSTOM) {
        VQA_DispatchFrameChunks(vqap, node->FrameNum);
        node->Flags &= ~VQAFRMB_CUSTOM;
    }
}

// Looks through every slot, since more than one may belong to the frame. Empty slots hold frame -1
// and so match no real frame. The slot is left as it was, so a second call for the same frame
// would deliver it again.
void Dispatch_Ring(_VQAHandleP* vqap, uint32_t id, _VQAChunkRing const& ring, int frame) {
    for (uint32_t s = 0; s < ring.SlotCount; ++s) {
        _VQAChunkSlot const& slot = ring.Slots[s];
        if (slot.Frame == frame) Event(vqap, int(id), slot.Data, int(slot.Size));
    }
}

} // namespace

// Hands the hook every stored custom chunk of one frame, with the chunk's identifier as the event
// code. Ring t belongs to type t, and the MFC types go before the MSC types.
int VQA_DispatchFrameChunks(_VQAHandleP* vqap, int frame) {
    if (vqap->Config.EventHook == nullptr) return VQAERR_NONE;
    // The rings may be null although the type count is not zero, hence the test in the loop
    // condition.
    for (uint32_t t = 0; vqap->MFCRings != nullptr && t < vqap->MFCTypeCount; ++t) {
        Dispatch_Ring(vqap, vqap->MFCTypes[t].ID, vqap->MFCRings[t], frame);
    }
    for (uint32_t t = 0; vqap->MSCRings != nullptr && t < vqap->MSCTypeCount; ++t) {
        Dispatch_Ring(vqap, vqap->MSCTypes[t].ID, vqap->MSCRings[t], frame);
    }
    return VQAERR_NONE;
}

// Turns a clock time into the frame that should be on screen. It is more than a query: it may move
// the clock, wrap it at a loop's end, put a staged loop into force and change the LATE, LOOPED and
// LOOPCHANGE bits. Select_Frame therefore calls it even where the answer is not used.
int VQA_ComputeDesiredFrame(_VQAHandleP* vqap, _VQAConfig const* config, _VQADrawer* drawer,
                            _VQAFrameNode* node, uint32_t time) {
    int32_t const rate = config->SelectRate;
    bool const no_skip = (config->DrawOptions & VQACFGB_NOSKIP) != 0;
    int32_t desired = int32_t(uint32_t(rate) * time / 60u);
    if (drawer->Flags & DRAWER_BEHIND) --desired;
    // While a loop change is under way the display is still in the old loop, whose end is kept in
    // DrawLoopEnd.
    int32_t const end = (vqap->PlayState & VQAPLAYB_LOOPCHANGE) ? vqap->DrawLoopEnd : vqap->LoopEnd;
    bool wrapped = false;
    if ((vqap->PlayState & VQAPLAYB_LOOPED) && rate > 0) {
        // With skipping the clock wraps once it has passed the loop's end; without skipping it
        // wraps when the loop's first frame itself comes up for display.
        if ((!no_skip && desired > end) || (no_skip && node->FrameNum == vqap->LoopStart)) {
            int32_t const length = end + 1 - vqap->LoopStart;
            // Each step turns the clock back by one loop length. For a loop of 10 to 19 at a rate
            // of 15 that is 40 ticks, so a desired frame of 22 becomes 12. A clock several lengths
            // ahead needs several steps; the count is capped, and a length of zero or less stops
            // after one step.
            for (int step = 0; step < 1 << 16; ++step) {
                VQA_StepTimer(vqap, int32_t(int64_t(vqap->LoopStart - end - 1) * 60 / rate));
                desired = int32_t(int64_t(rate) * int32_t(VQA_GetTime(vqap)) / 60);
                if (drawer->Flags & DRAWER_BEHIND) --desired;
                if (no_skip || length <= 0 || desired <= end) break;
            }
            wrapped = true;
        }
    }
    if (no_skip) {
        // The node is late and may not be skipped. Without sound the clock is set back to meet it:
        // node 10 with 13 desired at a rate of 15 goes back 12 ticks. With sound the clock is left
        // alone. Either way LATE is set, which stops VQA_Play from holding back the drawing while
        // sound is awaited.
        if (node->FrameNum < desired) {
            bool const sound = (vqap->Header.Flags & VQAHDB_AUDIO) && (config->PlayOptions & VQAOPTB_AUDIO);
            if (!sound && rate > 0)
                VQA_StepTimer(vqap, int32_t(int64_t(node->FrameNum - desired) * 60 / rate));
            vqap->PlayState |= VQAPLAYB_LATE;
            desired = node->FrameNum;
        } else {
            vqap->PlayState &= ~VQAPLAYB_LATE;
        }
    }
    if (wrapped) {
        if ((drawer->Flags & DRAWER_BEHIND) && !no_skip) {
            --desired;
            if (desired < vqap->LoopStart) desired = end;
        }
        // A staged loop (-1 means none) takes over only here, after the wrap has been worked out
        // with the old LoopStart.
        if (vqap->SwitchLoopStart != -1) {
            vqap->LoopStart = vqap->SwitchLoopStart;
            if (vqap->SwitchLoopEnd != -1) vqap->LoopEnd = vqap->SwitchLoopEnd;
            vqap->SwitchLoopStart = -1;
            vqap->SwitchLoopEnd = -1;
        }
        if (!(vqap->PlayState & VQAPLAYB_LOOPCHANGE)) {
            vqap->DrawLoopStart = vqap->LoopStart;
            vqap->DrawLoopEnd = vqap->LoopEnd;
        }
        vqap->PlayState &= ~(VQAPLAYB_LOOPED | VQAPLAYB_LOOPCHANGE);
    }
    return desired;
}

// Settles which node Draw handles next and leaves it in drawer.DrawNode. VQAERR_NONE means there
// is a node to draw; NOBUFFER means none is loaded, NOT_TIME that it is too early, and EOF that
// the frame hook asked to stop while frames were being skipped.
int Select_Frame(_VQAHandleP* vqap) {
    _VQADrawer& drawer = vqap->Drawer;
    _VQAFrameNode* node = drawer.DrawNode;
    bool const loading_done = (vqap->PlayState & VQAPLAYB_LOADDONE) != 0;
    if (!(node->Flags & VQAFRMB_LOADED)) {
        ++drawer.DrawWaits;
        if (!(drawer.Flags & DRAWER_REPEAT) || loading_done) return VQAERR_NOBUFFER;
        // Nothing new is loaded, so the previous node is revived with the flags Free_Node saved.
        // Unless stepping, HOLD is not set: Draw then returns to the awaited node and User_Update
        // frees the revived one again.
        drawer.DrawNode = node->Prev;
        drawer.DrawNode->Flags = drawer.DrawNode->ShownFlags;
        if (drawer.Flags & DRAWER_STEP) {
            drawer.Flags |= DRAWER_HOLD;
            drawer.DrawNode->Flags |= VQAFRMB_SHOWNAGAIN;
        }
        return VQAERR_NONE;
    }
    // A step ignores the clock. HOLD keeps the node loaded after it is shown.
    if (drawer.Flags & DRAWER_STEP) {
        drawer.LastFrame = node->FrameNum;
        drawer.Flags |= DRAWER_HOLD;
        node->Flags |= VQAFRMB_SHOWNAGAIN;
        return VQAERR_NONE;
    }
    // Here the clock follows the frames: it is set to each frame's time, so nothing is early or
    // late.
    if (vqap->Config.PlayOptions & VQAOPTB_FRAMEPACED) {
        drawer.LastFrame = node->FrameNum;
        VQA_SetTimer(vqap, int32_t(Frame_Time(vqap, node->FrameNum)));
        return VQAERR_NONE;
    }
    uint32_t const now = VQA_GetTime(vqap);
    // The next frame is due one after the last, or two when running behind. With LastFrame 29 and
    // a timing rate of 15, frame 30 is due at tick 120, or frame 31 at tick 124.
    int const next = drawer.LastFrame + ((drawer.Flags & DRAWER_BEHIND) ? 2 : 1);
    if (now < Frame_Time(vqap, next)) {
        if (!(drawer.Flags & DRAWER_REPEAT)) return VQAERR_NOT_TIME;
        int const desired = VQA_ComputeDesiredFrame(vqap, &vqap->Config, &drawer, node, now);
        // A node already shown early, with the clock still on its frame, is drawn once more
        // without HOLD, so User_Update can free it. Otherwise it is held and marked as shown.
        if (desired == drawer.LastFrame && (node->Flags & VQAFRMB_SHOWNAGAIN)) {
            drawer.LastFrame = node->FrameNum;
            return VQAERR_NONE;
        }
        drawer.LastFrame = node->FrameNum;
        drawer.Flags |= DRAWER_HOLD;
        node->Flags |= VQAFRMB_SHOWNAGAIN;
        return VQAERR_NONE;
    }
    int const desired = VQA_ComputeDesiredFrame(vqap, &vqap->Config, &drawer, node, now);
    // The call above was needed for its work on the clock and the loop; the node is shown whatever
    // the desired frame was.
    if (vqap->Config.DrawOptions & VQACFGB_NOSKIP) {
        drawer.LastFrame = node->FrameNum;
        return VQAERR_NONE;
    }
    int32_t const rate = vqap->Config.SelectRate;
    // At most about a third of a second goes by without a picture: 5 frames at a rate of 15. Below
    // a rate of 6 the limit is 1, so a frame later than the last one shown is not skipped.
    int32_t const limit = rate / 3 > 1 ? rate / 3 : 1;
    while (node->FrameNum != desired) {
        // A key frame is always shown, never skipped.
        if (node->Flags & VQAFRMB_KEY) break;
        // LastFrame does not change while skipping, so the gap is measured from the last frame
        // chosen for display, not from the last one skipped.
        int32_t const last = drawer.LastFrame, n = node->FrameNum;
        int32_t gap = rate / 3;
        if (last <= n && n <= vqap->DrawLoopEnd) {
            gap = n - last;
        } else if (vqap->DrawLoopEnd >= last && n >= vqap->LoopStart) {
            // The distance across the loop's seam. With a loop of 10 to 19, last 18 and node 11,
            // it is 1 + 1 + 1 = 3, for frames 19, 10 and 11.
            gap = (vqap->DrawLoopEnd - last) + (n - vqap->LoopStart) + 1;
        }
        if (gap >= limit) break;
        // Skipped: its palette is kept for the next frame shown, its events are delivered now.
        if (node->Flags & VQAFRMB_PALETTE) {
            Unpack_Palette(vqap, node);
            int32_t const bytes = Palette_Bytes(node->PaletteSize);
            std::memcpy(drawer.Palette, node->Palette, size_t(bytes));
            drawer.PaletteSize = bytes;
            drawer.Flags |= VQADRWB_PALETTE;
        }
        Frame_Events(vqap, node);
        // The frame hook hears of skipped frames too; a nonzero answer stops the movie.
        if (vqap->Config.FrameHook != nullptr && vqap->Config.FrameHook(vqap, node->FrameNum) != 0) {
            return VQAERR_EOF;
        }
        Free_Node(node);
        drawer.DrawNode = node->Next;
        ++vqap->FramesSkipped;
        _VQAFrameNode* const skipped = node;
        node = drawer.DrawNode;
        if (!(node->Flags & VQAFRMB_LOADED)) {
            ++drawer.DrawWaits;
            if (!(drawer.Flags & DRAWER_REPEAT) || (vqap->PlayState & VQAPLAYB_LOADDONE))
                return VQAERR_NOBUFFER;
            // The frames ran out while skipping. The node just freed is put back with its saved
            // flags, so that there is something to draw.
            drawer.DrawNode = skipped;
            skipped->Flags = skipped->ShownFlags;
            return VQAERR_NONE;
        }
    }
    drawer.LastFrame = drawer.DrawNode->FrameNum;
    return VQAERR_NONE;
}

// Unpacks what the chosen node still holds packed, so that VQA_UnVQFrame finds plain data. It must
// run between Select_Frame and the decoding. Each packed bit is cleared afterwards, so a codebook
// used by many frames is unpacked once and a repeated node is not unpacked again.
void Prepare_Frame(_VQAHandleP* vqap) {
    if (vqap->Config.DrawOptions & VQACFGB_NODRAW) return;
    _VQAFrameNode* node = vqap->Drawer.DrawNode;
    _VQACodebookNode* codebook = node->Codebook;
    if (codebook != nullptr && (codebook->Flags & VQACBB_COMPRESSED)) {
        uint8_t const* source = codebook->Buffer + codebook->CompOffset;
        size_t const length = size_t(vqap->CodebookArea + 4 - codebook->CompOffset);
        ptrdiff_t n = 0;
        if (vqap->BufferBits & VQABUFB_CODEBOOK) {
            n = tv2port::lcw_uncompress(source, length, vqap->CodebookBuffer, size_t(vqap->CodebookSize));
            // SHARED tells VQA_UnVQFrame to read the entries from CodebookBuffer instead of the
            // node's own buffer.
            codebook->Flags |= VQACBB_SHARED;
        } else {
            size_t const room = size_t(vqap->CodebookArea + 4);
            // Unpacking in place must fit both the codebook's full size and the node's buffer, so
            // the smaller of the two is the limit.
            size_t const cap = size_t(vqap->CodebookSize) < room ? size_t(vqap->CodebookSize) : room;
            n = tv2port::lcw_uncompress(source, length, codebook->Buffer, cap);
        }
        codebook->Size = n > 0 ? int32_t(n) : 0;
        codebook->Flags &= ~VQACBB_COMPRESSED;
    }
    Unpack_Palette(vqap, node);
    if (node->Flags & VQAFRMB_PTRCOMP) {
        uint8_t const* source = node->Pointers + node->PtrOffset;
        size_t const length = size_t(vqap->PointerArea + 4 - node->PtrOffset);
        if (vqap->BufferBits & VQABUFB_POINTERS) {
            tv2port::lcw_uncompress(source, length, vqap->PointerBuffer, size_t(vqap->PointerSize));
            // The same arrangement as for codebooks: the bit sends the decoder to the handle's
            // PointerBuffer.
            node->Flags |= VQAFRMB_PTRSHARED;
        } else {
            size_t const room = size_t(vqap->PointerArea + 4);
            size_t const cap = size_t(vqap->PointerSize) < room ? size_t(vqap->PointerSize) : room;
            tv2port::lcw_uncompress(source, length, node->Pointers, cap);
        }
        node->Flags &= ~VQAFRMB_PTRCOMP;
    }
}

// Decodes one prepared node into the target. Having no target or no codebook is not an error:
// nothing is drawn and the answer is still VQAERR_NONE.
int VQA_UnVQFrame(_VQAHandleP* vqap, _VQAFrameNode* node) {
    if (vqap->Config.DrawOptions & VQACFGB_NODRAW) return VQAERR_NONE;
    unsigned char* target = nullptr;
    size_t target_bytes = 0;
    _VQADrawer const& drawer = vqap->Drawer;
    // Color modes 1 and 4 take two bytes a pixel, the others one.
    int64_t const pixel = (vqap->ColorMode == 1 || vqap->ColorMode == 4) ? 2 : 1;
    if (vqap->Config.EventHook != nullptr) {
        intptr_t const answer = Event(vqap, VQAEVENT_TARGET, nullptr, 0);
        if (answer != 0) {
            // A target of the user's: as large as the drawing target it stands for.
            target = reinterpret_cast<unsigned char*>(answer);
        }
    }
    if (target == nullptr) target = drawer.Target;
    if (target == nullptr) return VQAERR_NONE;
    int64_t const whole = int64_t(drawer.TargetWidth) * drawer.TargetHeight * pixel;
    // Only the bytes from the image's start onward count. A 640 by 400 target at one byte a pixel
    // with an offset of 6400 leaves 256000 - 6400 = 249600.
    target_bytes = whole > drawer.ImageOffset ? size_t(whole - drawer.ImageOffset) : 0;
    uint8_t* const pointers = (node->Flags & VQAFRMB_PTRSHARED) ? vqap->PointerBuffer : node->Pointers;
    size_t const pointer_bytes =
        (node->Flags & VQAFRMB_PTRSHARED) ? size_t(vqap->PointerSize) : size_t(vqap->PointerArea + 4);
    _VQACodebookNode* codebook = node->Codebook;
    if (codebook == nullptr) return VQAERR_NONE;
    bool const shared = (codebook->Flags & VQACBB_SHARED) != 0;
    uint8_t* const entries = shared ? vqap->CodebookBuffer : codebook->Buffer;
    size_t const codebook_bytes = shared ? size_t(vqap->CodebookSize) : size_t(vqap->CodebookArea + 4);
    // A new codebook is announced once, after unpacking and before decoding, so the hook sees
    // plain entries and any change it makes to them shows in this frame.
    if ((codebook->Flags & VQACBB_NEW) && vqap->Config.EventHook != nullptr) {
        codebook->Flags &= ~VQACBB_NEW;
        Event(vqap, VQAEVENT_CODEBOOK, entries, codebook->Size);
    }
    // The decoders are told what they may read and write, so that data naming blocks past either
    // is refused rather than drawn.
    UnVQ_Set_Sizes(codebook_bytes, pointer_bytes, target_bytes);
    UnVQFunc const decoder = (node->Flags & VQAFRMB_SECOND) ? vqap->UnVQ2 : vqap->UnVQ1;
    decoder(entries, pointers, target + drawer.ImageOffset, unsigned(drawer.BlocksPerRow),
            unsigned(drawer.BlocksPerColumn), unsigned(drawer.TargetWidth));
    if (vqap->Config.EventHook != nullptr) Event(vqap, VQAEVENT_DECODED, nullptr, 0);
    return VQAERR_NONE;
}

namespace {

// First half of showing a frame: choose, unpack and, if asked, decode. Any result other than
// VQAERR_NONE leaves CurrentNode as it was, so Flip and User_Update must not follow it.
int Draw(_VQAHandle* handle, bool decode) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    int const result = Select_Frame(vqap);
    if (result != VQAERR_NONE) return result;
    Prepare_Frame(vqap);
    _VQADrawer& drawer = vqap->Drawer;
    if (decode) VQA_UnVQFrame(vqap, drawer.DrawNode);
    // CurrentNode is set before DrawNode moves on, because Flip and User_Update work on the node
    // just drawn.
    drawer.CurrentNode = drawer.DrawNode;
    if (!(drawer.Flags & DRAWER_HOLD)) drawer.DrawNode = drawer.DrawNode->Next;
    return VQAERR_NONE;
}

// Second half of showing a frame. The palette event goes out before any decoding and before the
// frame hook, whose nonzero answer becomes VQAERR_EOF.
int Flip(_VQAHandle* handle, bool decode) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    _VQADrawer& drawer = vqap->Drawer;
    _VQAFrameNode* current = drawer.CurrentNode;
    if (vqap->Config.EventHook != nullptr) {
        if (current->Flags & VQAFRMB_PALETTE) {
            Event(vqap, VQAEVENT_PALETTE, current->Palette, Palette_Bytes(current->PaletteSize));
        } else if (drawer.Flags & VQADRWB_PALETTE) {
            drawer.Flags &= ~VQADRWB_PALETTE;
            Event(vqap, VQAEVENT_PALETTE, drawer.Palette, Palette_Bytes(drawer.PaletteSize));
        }
    }
    if (decode) VQA_UnVQFrame(vqap, current);
    if (vqap->Config.FrameHook != nullptr && vqap->Config.FrameHook(vqap, current->FrameNum) != 0) {
        return VQAERR_EOF;
    }
    return VQAERR_NONE;
}

} // namespace

// Pairs with PageFlip_MCGA, which does the decoding at the flip. The Buf pair decodes at the draw
// instead. Mixing the pairs would decode a frame twice or not at all.
int DrawFrame_MCGA(_VQAHandle* handle) {
    return Draw(handle, false);
}

int DrawFrame_MCGABuf(_VQAHandle* handle) {
    return Draw(handle, true);
}

int PageFlip_MCGA(_VQAHandle* handle) {
    return Flip(handle, true);
}

int PageFlip_MCGABuf(_VQAHandle* handle) {
    return Flip(handle, false);
}

// Finishes a frame that DrawFrame accepted: events, flip, then release of the node. The node is
// released or kept whatever the flip answers, and that answer goes back to VQA_Play.
int User_Update(_VQAHandleP* vqap) {
    _VQADrawer& drawer = vqap->Drawer;
    _VQAFrameNode* current = drawer.CurrentNode;
    Frame_Events(vqap, current);
    int const result = vqap->PageFlip(vqap);
    drawer.LastShown = current->FrameNum;
    if (drawer.Flags & DRAWER_HOLD) {
        if (drawer.Flags & DRAWER_STEP) {
            // STEP and HOLD last for one showing only. The stepped node stays loaded and is marked
            // with RELOAD.
            current->Flags |= VQAFRMB_RELOAD;
            drawer.Flags &= ~DRAWER_STEP;
        }
        drawer.Flags &= ~DRAWER_HOLD;
    } else {
        Free_Node(current);
    }
    return result;
}

// Mode 1 makes a single pass, mode 2 pauses (with flag 2, it also shows one frame), and mode 3
// stops the movie after its passes. Other modes run until a frame is not ready or not due. The
// answer is the number of the last frame shown or a negative code, and VQAERR_EOF once the movie
// has ended.
int VQA_Play(_VQAHandle* handle, int mode, int flags) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    _VQADrawer& drawer = vqap->Drawer;
    bool const sound = (vqap->Config.PlayOptions & VQAOPTB_AUDIO) != 0;
    if (!(vqap->PlayState & VQAPLAYB_STARTED)) {
        VQA_ResetLastFrameNum(vqap);
        if (!(vqap->PlayState & VQAPLAYB_TARGETSET)) VQA_Configure_Buffer(vqap);
        // Sound starts only if its first block is already filled; the null test must come first
        // because VQA_BlockFilled reads the array.
        if (sound && vqap->BlockStates != nullptr && VQA_BlockFilled(vqap, 0)) VQA_StartAudio(vqap);
        // The clock starts at the first node's own time, so a movie that begins at a later frame
        // does not wait for it.
        VQA_SetTimer(vqap, int32_t(Frame_Time(vqap, drawer.DrawNode->FrameNum)));
        vqap->StartTime = VQA_GetTime(vqap);
        vqap->PlayState |= VQAPLAYB_STARTED;
    }
    int const pass = vqap->Config.PassHook != nullptr ? vqap->Config.PassHook(vqap) : -1;
    // -1 marks that there is no earlier pass to compare with. Without a pass hook the value stays
    // -1 and the largest difference stays 0.
    if (vqap->LastPassValue != -1) {
        int const diff = pass - vqap->LastPassValue;
        if (diff > vqap->LargestPassDiff) vqap->LargestPassDiff = diff;
    } else {
        vqap->LargestPassDiff = 0;
    }
    vqap->LastPassValue = pass;

    int result = VQAERR_NONE;
    if (mode == 2) {
        // The time is taken only on entering the pause. Further calls in mode 2 keep it, and
        // resuming sets the clock back to it, so paused time does not count.
        if (!(vqap->PlayState & VQAPLAYB_PAUSED)) {
            vqap->PlayState |= VQAPLAYB_PAUSED;
            vqap->PauseTime = VQA_GetTime(vqap);
            if (vqap->SoundBits & VQAAUDB_PLAYING) VQA_PauseAudio(vqap);
        }
        if (flags & 2) {
            // Nothing is loaded on this path, so a step can only show what is already in the
            // buffers.
            drawer.Flags |= DRAWER_REPEAT | DRAWER_STEP;
            int const drawn = vqap->DrawFrame(vqap);
            if (drawn == VQAERR_NOBUFFER) {
                if (vqap->PlayState & VQAPLAYB_LOADDONE) vqap->PlayState |= VQAPLAYB_DRAWDONE;
                result = drawn;
            } else if (drawn == VQAERR_NONE) {
                if (User_Update(vqap) == VQAERR_NONE) {
                    result = drawer.LastFrame;
                } else {
                    vqap->PlayState |= VQAPLAYB_DRAWDONE | VQAPLAYB_LOADDONE;
                }
            } else {
                result = drawn;
            }
            drawer.Flags &= ~(DRAWER_BEHIND | DRAWER_REPEAT | DRAWER_STEP);
        } else {
            result = VQAERR_PAUSED;
        }
    } else {
        if (vqap->PlayState & VQAPLAYB_PAUSED) {
            vqap->PlayState &= ~VQAPLAYB_PAUSED;
            if (sound) VQA_StartAudio(vqap);
            VQA_SetTimer(vqap, int32_t(vqap->PauseTime));
        }
        uint32_t const options = vqap->Config.PlayOptions;
        while (!Ended(vqap)) {
            if (!(vqap->PlayState & VQAPLAYB_LOADDONE)) {
                int const loaded = VQA_LoadFrame(vqap, 0);
                if (loaded == VQAERR_NONE) {
                    ++vqap->FramesLoaded;
                } else if (loaded != VQAERR_NOBUFFER && loaded != VQAERR_SLEEPING) {
                    vqap->PlayState |= VQAPLAYB_LOADDONE;
                }
                if (options & VQAOPTB_AUDIOWAIT) {
                    bool const waiting =
                        (vqap->PlayState & VQAPLAYB_WAITING) && !(vqap->PlayState & VQAPLAYB_LATE);
                    // When sound ran short, playback waits until the frame buffers are full or
                    // loading is over. Only then does sound restart, and RESUMED tells the drawing
                    // part below to go on.
                    if ((loaded == VQAERR_NOBUFFER || (vqap->PlayState & VQAPLAYB_LOADDONE)) && waiting) {
                        vqap->PlayState |= VQAPLAYB_RESUMED;
                        if (sound) VQA_StartAudio(vqap);
                    } else if (vqap->SoundBits & VQAAUDB_MISSING) {
                        if (vqap->SoundBits & VQAAUDB_PLAYING) VQA_PauseAudio(vqap);
                        vqap->PlayState |= VQAPLAYB_WAITING;
                        // The audio hook's thread shares these bits, so this one is cleared in a
                        // single atomic step.
                        vqap->SoundBits.fetch_and(~VQAAUDB_MISSING);
                    }
                }
            }
            bool keep_going = true;
            if (vqap->Config.DrawOptions & VQACFGB_NODRAW) {
                // With nothing to draw, the drawing side counts as done at once and the movie ends
                // when loading does.
                vqap->PlayState |= VQAPLAYB_DRAWDONE;
                Free_Node(drawer.DrawNode);
                drawer.DrawNode = drawer.DrawNode->Next;
            } else {
                bool draw = true;
                if ((options & VQAOPTB_AUDIOWAIT) && (vqap->PlayState & VQAPLAYB_WAITING)) {
                    if (vqap->PlayState & VQAPLAYB_RESUMED) {
                        vqap->PlayState &= ~(VQAPLAYB_WAITING | VQAPLAYB_RESUMED);
                    } else if (!(vqap->PlayState & VQAPLAYB_LATE)) {
                        // Still waiting for sound: the caller is told to come back, and each such
                        // call loads one more frame.
                        result = VQAERR_NOT_TIME;
                        draw = false;
                        keep_going = false;
                    }
                }
                if (draw) {
                    // The two flags exclude each other, and flag 1 wins. Their drawer bits are
                    // cleared after the draw, so they must be set anew on every pass.
                    if (flags & 1) {
                        drawer.Flags |= DRAWER_BEHIND;
                    } else if (flags & 2) {
                        drawer.Flags |= DRAWER_REPEAT;
                    }
                    int const drawn = vqap->DrawFrame(vqap);
                    if (drawn == VQAERR_NOBUFFER) {
                        if (vqap->PlayState & VQAPLAYB_LOADDONE) vqap->PlayState |= VQAPLAYB_DRAWDONE;
                        result = drawn;
                        // While loading goes on, control returns to the caller. Once it is over,
                        // DRAWDONE has just been set and the loop ends by itself.
                        keep_going = (vqap->PlayState & VQAPLAYB_LOADDONE) != 0;
                    } else if (drawn == VQAERR_NONE) {
                        // A held frame is not counted, since its node will come up again.
                        if (!(drawer.Flags & DRAWER_HOLD)) ++vqap->FramesDrawn;
                        if (User_Update(vqap) == VQAERR_NONE) {
                            result = drawer.LastFrame;
                        } else {
                            vqap->PlayState |= VQAPLAYB_DRAWDONE | VQAPLAYB_LOADDONE;
                        }
                    } else {
                        result = drawn;
                        // A stop from the frame hook ends the movie; not yet due is the caller's
                        // to call again.
                        if (drawn == VQAERR_EOF) vqap->PlayState |= VQAPLAYB_DRAWDONE | VQAPLAYB_LOADDONE;
                        keep_going = false;
                    }
                    drawer.Flags &= ~(DRAWER_BEHIND | DRAWER_REPEAT);
                }
            }
            if (mode == 1 || !keep_going) break;
        }
    }
    // Mode 3 ends here even if frames remain; the other modes only when both sides are done.
    if (mode != 3 && !Ended(vqap)) return result;
    vqap->PauseTime = VQA_GetTime(vqap);
    if (vqap->SoundBits & VQAAUDB_PLAYING) VQA_StopAudio(vqap);
    return VQAERR_EOF;
}
