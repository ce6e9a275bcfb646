// The VQA player's loading: frames into the frame and codebook rings, chunks refused when they do
// not fit, codebook parts, palettes, custom chunk slots, loops re-entered and queued, the loop
// cache, and seeks with the codebook, palette and sound the target frame needs.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/movies/vqa_player.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/codec_fixtures.h"
#include "winport/native/lcw.h"

using tv2test::Bytes;
using tv2test::vqa_chunk;
using tv2test::VqaHeader;
using tv2test::VqaWriter;

namespace {

// 16 x 8 pixels of 4 x 4 blocks: 8 pointers, 16 bytes; a pointer size of 20.
VqaHeader small_header(int frames) {
    VqaHeader h;
    h.width = 16;
    h.height = 8;
    h.frames = uint16_t(frames);
    return h;
}

// Each frame's pointers say its number.
Bytes frame_pointers(int frame) {
    // Adding 1 keeps frame 0's pointers different from a zeroed buffer.
    return Bytes(16, uint8_t(frame + 1));
}

// The payload of 16 bytes and the 8-byte chunk header make 24 bytes a frame, a size the loop cache
// tests count on.
Bytes pointers_chunk(int frame) {
    return vqa_chunk("VPT0", frame_pointers(frame));
}

// Both ends are included: range(10, 19) has ten frames. If first is greater than last, the list is
// empty.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int f = first; f <= last; ++f) out.push_back(f);
    return out;
}

std::vector<int> concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// Adds nothing of its own: opening movies, taking loaded frames and counting the bytes read all
// come from Player. VqaParts and VqaLoops derive from it to add their movies.
class VqaLoad : public vqaplayer::Player {};

// Opening loads six frames ahead, one per frame buffer. The test then follows one buffer being
// reused before the drawer has moved on.
TEST_F(VqaLoad, PrimedFramesAndAFullRing) {
    VqaWriter w(small_header(10));
    w.vqhd();
    for (int f = 0; f < 10; ++f) w.frame({pointers_chunk(f)});
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(handle->FramesLoaded, 6);
    EXPECT_EQ(vqap()->NextFrame, 6);
    // Six buffers holding unshown frames: nothing more loads.
    EXPECT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_NOBUFFER);
    // The load that was refused is the one wait counted.
    EXPECT_EQ(vqap()->LoadWaits, 1);
    // A node shown while stepping may be loaded again.
    vqap()->LoadNode->Flags |= VQAFRMB_RELOAD;
    EXPECT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_NONE);
    // Frame 6 has gone into the oldest node, in place of frame 0.
    EXPECT_EQ(vqap()->LastLoadedFrame, 6);
    // Frame 0 is gone from the ring, so the drawer has to step to frame 1 before frames are taken
    // in order. That is why the frames taken run from 1 to 9.
    vqap()->Drawer.DrawNode = vqap()->Drawer.DrawNode->Next;
    EXPECT_EQ(load_all(), VQAERR_EOF);
    EXPECT_EQ(frames_taken(), range(1, 9));
    for (const auto& t : taken)
        EXPECT_EQ(Bytes(t.pointers.begin(), t.pointers.begin() + 16), frame_pointers(t.frame));
}

// Priming meets the movie's end after two of its six frames. That must not fail the open, and the
// next load reports the end.
TEST_F(VqaLoad, AMovieShorterThanItsBuffersOpens) {
    VqaWriter w(small_header(2));
    w.vqhd();
    for (int f = 0; f < 2; ++f) w.frame({pointers_chunk(f)});
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(handle->FramesLoaded, 2);
    EXPECT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_EOF);
}

TEST_F(VqaLoad, OddSizesPadBytesAndFrameGroups) {
    VqaHeader h = small_header(4);
    VqaWriter w(h);
    w.vqhd();
    // An unknown odd chunk before the pointers; a frame group of size 0; a key frame group.
    w.frame({vqa_chunk("ZZZZ", Bytes(3, 0xEE)), pointers_chunk(0)});
    // A frame may come without pointers and still counts: it is expected to be loaded as frame 1,
    // without the key flag.
    w.frame({vqa_chunk("VQFR", Bytes{})});
    // The key flag comes from the group's id here, and the packed flag from the chunk inside it.
    w.frame({vqa_chunk("VQFK", vqa_chunk("VPTZ", tv2test::vqa_lcw(frame_pointers(2), h.version)))});
    w.frame({vqa_chunk("VPTK", Bytes(15, 4))});
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(handle->FramesLoaded, 4);
    take_all();
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(Bytes(taken[0].pointers.begin(), taken[0].pointers.begin() + 16), frame_pointers(0));
    EXPECT_EQ(taken[1].frame, 1);
    EXPECT_FALSE(taken[1].flags & VQAFRMB_KEY);
    EXPECT_EQ(taken[2].flags & (VQAFRMB_KEY | VQAFRMB_PTRCOMP), VQAFRMB_KEY | VQAFRMB_PTRCOMP);
    // Fifteen bytes read with their pad byte.
    EXPECT_EQ(taken[3].flags & (VQAFRMB_KEY | VQAFRMB_PTRCOMP), VQAFRMB_KEY);
    EXPECT_EQ(taken[3].pointers[14], 4);
    // The pad byte lands behind the fifteen pointers, so the buffer must have room for the rounded
    // size of 16.
    EXPECT_EQ(taken[3].pointers[15], 0);
    // The odd chunks were skipped or read together with their pad bytes; one byte missed would put
    // each later chunk out of step.
    EXPECT_EQ(file.position, file.bytes.size());

    // Anything else inside a frame group is refused.
    VqaWriter bad(small_header(1));
    bad.vqhd();
    // Opening loads the first frame, so the refusal already shows in the result of open().
    bad.frame({vqa_chunk("VQFR", vqa_chunk("SND0", Bytes(4, 0)))});
    EXPECT_EQ(open(bad.bytes()), VQAERR_READ);
}

TEST_F(VqaLoad, PayloadsLargerThanTheirAreasAreRefusedUnwritten) {
    // The codebook area of 256 entries is 4116 bytes, 4112 for packed data; the pointer area 28, 24
    // for packed data;
    // palettes 1016 packed and 1020 stored; the custom type holds 5 bytes.
    struct Case {
        const char* what;
        Bytes chunk;
        // What loading the frame with this chunk should return. Only for VQAERR_READ does the test
        // go on to check that the areas are unwritten.
        int want;
    };
    // The limits come in pairs, one byte too many and an exact fit. Packed payloads may be 4 bytes
    // smaller than stored ones: 4112 against 4116, 24 against 28 and 1016 against 1020. The packed
    // payloads are plain 1s and not real streams, so the size alone decides.
    const std::vector<Case> cases = {
        {"CBF0 past the area", vqa_chunk("CBF0", Bytes(4117, 1)), VQAERR_READ},
        {"CBF0 filling it", vqa_chunk("CBF0", Bytes(4116, 1)), VQAERR_NONE},
        {"CBFZ past the area", vqa_chunk("CBFZ", Bytes(4113, 1)), VQAERR_READ},
        {"CBFZ filling it", vqa_chunk("CBFZ", Bytes(4112, 1)), VQAERR_NONE},
        {"CPL0 of 1021", vqa_chunk("CPL0", Bytes(1021, 1)), VQAERR_READ},
        {"CPL0 of 1020", vqa_chunk("CPL0", Bytes(1020, 1)), VQAERR_NONE},
        {"CPLZ of 1017", vqa_chunk("CPLZ", Bytes(1017, 1)), VQAERR_READ},
        {"CPLZ of 1016", vqa_chunk("CPLZ", Bytes(1016, 1)), VQAERR_NONE},
        {"VPT0 past the area", vqa_chunk("VPT0", Bytes(29, 1)), VQAERR_READ},
        {"VPT0 filling it", vqa_chunk("VPT0", Bytes(28, 1)), VQAERR_NONE},
        {"VPTZ past the area", vqa_chunk("VPTZ", Bytes(25, 1)), VQAERR_READ},
        {"VPTZ filling it", vqa_chunk("VPTZ", Bytes(24, 1)), VQAERR_NONE},
        {"custom of 6", vqa_chunk("CUST", Bytes(6, 1)), VQAERR_READ},
        {"custom of 5", vqa_chunk("CUST", Bytes(5, 1)), VQAERR_NONE},
    };
    for (const Case& c : cases) {
        VqaHeader h = small_header(7);
        h.version = 3;
        VqaWriter w(h);
        w.vqhd().chunk("MSCI", tv2test::vqa_msci({{"CUST", 5}}));
        // Frames 0 to 5 use up the priming, which leaves frame 6 and the chunk under test for the
        // explicit load after the areas have been marked.
        for (int f = 0; f < 6; ++f) w.frame({pointers_chunk(f)});
        w.frame({c.chunk, pointers_chunk(6)});
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE) << c.what;
        // Taking the primed frames frees their nodes; with the ring still full the load would
        // return VQAERR_NOBUFFER without looking at the chunk.
        take_all();
        // Every area the chunk could go to is marked, to see that nothing was written.
        _VQAFrameNode* node = vqap()->LoadNode;
        _VQACodebookNode* cb = vqap()->CodebookFill;
        _VQAChunkRing& ring = vqap()->MSCRings[0];
        // The palette lies behind the pointers in the same memory, so one fill and one check cover
        // both.
        std::memset(node->Pointers, 0x5A, size_t(vqap()->PointerArea + 4 + 1020));
        std::memset(cb->Buffer, 0x5A, size_t(vqap()->CodebookArea + 4));
        std::memset(ring.Data, 0x5A, size_t(ring.SlotCount * ring.SlotBytes));
        EXPECT_EQ(VQA_LoadFrame(vqap(), 0), c.want) << c.what;
        if (c.want == VQAERR_READ) {
            const Bytes marked(size_t(vqap()->CodebookArea + 4), 0x5A);
            EXPECT_EQ(Bytes(cb->Buffer, cb->Buffer + marked.size()), marked) << c.what;
            EXPECT_TRUE(std::all_of(node->Pointers, node->Pointers + vqap()->PointerArea + 4 + 1020,
                                    [](uint8_t b) { return b == 0x5A; }))
                << c.what;
            EXPECT_TRUE(std::all_of(ring.Data, ring.Data + ring.SlotCount * ring.SlotBytes, [](uint8_t b) {
                return b == 0x5A;
            })) << c.what;
        }
        // The next case opens its own movie, so the handle is closed and cleared here.
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaLoad, CustomChunkSlotsHoldTheRoundedLargestPayload) {
    VqaHeader h = small_header(12);
    VqaWriter w(h);
    // "AAAA" every 2 frames, at most 5 bytes: slots of 6 bytes at multiples of 6.
    std::vector<std::pair<uint32_t, std::string>> occurrences;
    for (int f = 0; f < 12; f += 2) occurrences.push_back({uint32_t(f), "AAAA"});
    w.vqhd().chunk("MFCI", tv2test::vqa_mfci(occurrences, {{"AAAA", 2, 5}}));
    for (int f = 0; f < 12; ++f) {
        if (f % 2 == 0) {
            // Payloads alternate between 5 bytes (frames 0, 4, 8) and 3 bytes (frames 2, 6, 10),
            // both odd, and the byte 0xA0 + f names the frame.
            w.frame({vqa_chunk("AAAA", Bytes(f % 4 == 0 ? 5 : 3, uint8_t(0xA0 + f))), pointers_chunk(f)});
        } else {
            w.frame({pointers_chunk(f)});
        }
    }
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    _VQAChunkRing& ring = vqap()->MFCRings[0];
    // Six buffered frames can hold three occurrences at a distance of 2, so with integer division
    // 5 / 2 + 1 is 3.
    ASSERT_EQ(ring.SlotCount, 3u); // (6 - 1) / 2 + 1
    EXPECT_EQ(ring.SlotBytes, 6u);
    for (uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(ring.Slots[s].Data, ring.Data + 6 * s);
        EXPECT_EQ(ring.Slots[s].Frame, int(2 * s));
        EXPECT_EQ(ring.Slots[s].Size, s % 2 == 0 ? 5u : 3u);
        EXPECT_EQ(ring.Slots[s].Data[0], 0xA0 + 2 * s);
    }
    // The odd payload's pad byte stays in its own slot.
    EXPECT_EQ(ring.Slots[1].Data[0], 0xA2);
    // Byte 4 is the payload's last and byte 5 its pad, which just fills a slot of 6. With slots of
    // 5 the pad would fall on the first byte of the next slot.
    EXPECT_EQ(ring.Slots[0].Data[4], 0xA0);
    // The ring is still full of primed frames, and frame 6 can load only after they are taken.
    take_all();
    EXPECT_TRUE(taken[0].flags & VQAFRMB_CUSTOM);
    EXPECT_FALSE(taken[1].flags & VQAFRMB_CUSTOM);
    // The ring comes round: frame 6 goes into slot 0.
    ASSERT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_NONE);
    EXPECT_EQ(ring.Slots[0].Frame, 6);
    EXPECT_EQ(ring.NextSlot, 1u);
}

// Codebook parts: each frame of a group carries one part of the next group's codebook.
class VqaParts : public VqaLoad {
protected:
    static constexpr int part_size = 1025; // odd: each part's pad byte is overwritten by the next

    // The pattern restarts at each part, so a part placed one byte off shows at the joins. Values
    // wrap at 256, which makes parts 16 frames apart equal, but neighbouring groups differ.
    static Bytes part(int frame) {
        Bytes p(part_size);
        for (int i = 0; i < part_size; ++i) p[size_t(i)] = uint8_t(frame * 16 + i % 7);
        return p;
    }
    // The codebook the four parts of frames first .. first + 3 make.
    static Bytes assembled(int first) {
        // Four parts of 1025 bytes make 4100, without the pad bytes between them.
        Bytes out;
        for (int f = first; f < first + 4; ++f) {
            Bytes p = part(f);
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }
    // A group other than 0 is the fixed number of parts per codebook. With 0 the movie carries a
    // CINF chunk instead, listing six groups that start at frames 0, 4 and so on to 20, each with
    // its expected size.
    static Bytes movie(uint8_t group, uint32_t expected = 4100) {
        VqaHeader h = small_header(24);
        h.group = group;
        VqaWriter w(h);
        w.vqhd();
        if (group == 0) {
            std::vector<std::pair<uint16_t, uint32_t>> groups;
            for (uint16_t g = 0; g < 6; ++g) groups.push_back({uint16_t(g * 4), expected});
            w.chunk("CINF", tv2test::vqa_cinf(6, 4, groups));
        }
        for (int f = 0; f < 24; ++f) {
            std::vector<Bytes> chunks;
            // Parts build the next group's codebook, so frames 0 to 3 need a whole one to start
            // with.
            if (f == 0) chunks.push_back(vqa_chunk("CBF0", Bytes(4100, 0xCB)));
            chunks.push_back(vqa_chunk("CBP0", part(f)));
            chunks.push_back(pointers_chunk(f));
            w.frame(chunks);
        }
        return w.bytes();
    }
};

TEST_F(VqaParts, FixedGroupsAssembleAfterGParts) {
    ASSERT_EQ(open(movie(4)), VQAERR_NONE);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    ASSERT_EQ(taken.size(), 24u);
    EXPECT_EQ(taken[0].codebook_bytes, Bytes(4100, 0xCB));
    for (int f = 4; f < 24; ++f) {
        ASSERT_EQ(taken[size_t(f)].codebook->Size, 4100) << f;
        // Frame 10 belongs to the group starting at 10 / 4 * 4 = 8, whose codebook came from the
        // parts of the group before: 8 - 4 = 4, so frames 4 to 7.
        EXPECT_EQ(taken[size_t(f)].codebook_bytes, assembled(f / 4 * 4 - 4)) << f;
        EXPECT_EQ(taken[size_t(f)].codebook->Flags & VQACBB_NEW, VQACBB_NEW) << f;
    }
}

TEST_F(VqaParts, SeeksLoadPartsFromThePreviousGroupOn) {
    for (uint8_t group : {uint8_t(4), uint8_t(0)}) {
        taken.clear();
        ASSERT_EQ(open(movie(group)), VQAERR_NONE) << int(group);
        take_all();
        // Drops the frames primed by the open, so that the list holds just what the seek loads.
        taken.clear();
        const int64_t before = bytes_read;
        ASSERT_EQ(VQA_SeekFrame(handle, 10), 10) << int(group);
        // Frames 4 to 9 are read for their parts; none before frame 4.
        const int64_t frame4 = VQA_FrameOffset(vqap(), 4);
        EXPECT_LE(bytes_read - before, int64_t(file.bytes.size()) - frame4) << int(group);
        take_all();
        ASSERT_EQ(frames_taken(), range(10, 15)) << int(group);
        EXPECT_EQ(taken[0].codebook_bytes, assembled(4)) << int(group);
        EXPECT_EQ(taken[1].codebook_bytes, assembled(4)) << int(group);
        // Frames 12 to 15 use the codebook made of parts 8 to 11. Parts 8 and 9 lie before the
        // target frame, so the seek must keep them even though frames 8 and 9 are not shown.
        for (size_t k = 2; k < 6; ++k) EXPECT_EQ(taken[k].codebook_bytes, assembled(8)) << int(group);
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaParts, GroupPartsPastTheExpectedSize) {
    // Frame 3's part brings the sum to 4100, past the 4000 the next group expects: the priming
    // fails, and so does the open.
    EXPECT_EQ(open(movie(0, 4000)), VQAERR_READ);
    // A sum equal to the expected size is accepted; only going past it fails.
    EXPECT_EQ(open(movie(0, 4100)), VQAERR_NONE);
}

TEST_F(VqaParts, CompressedPartsMakeOneStream) {
    const Bytes codebook = tv2test::mixed_data(4100, 7);
    for (uint16_t version : {uint16_t(2), uint16_t(3)}) {
        const Bytes packed = tv2test::vqa_lcw(codebook, version);
        VqaHeader h = small_header(4);
        h.version = version;
        h.group = 2;
        VqaWriter w(h);
        w.vqhd();
        // Setting the lowest bit makes the length odd: 100 / 2 gives 50 and then 51. The first
        // chunk thus has a pad byte, which the second part must overwrite, or the joined stream
        // would have a stray byte in the middle.
        size_t const half = packed.size() / 2 | 1; // an odd first part
        w.frame({vqa_chunk("CBPZ", Bytes(packed.begin(), packed.begin() + long(half))), pointers_chunk(0)});
        w.frame({vqa_chunk("CBPZ", Bytes(packed.begin() + long(half), packed.end())), pointers_chunk(1)});
        w.frame({pointers_chunk(2)});
        w.frame({pointers_chunk(3)});
        taken.clear();
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
        take_all();
        _VQACodebookNode* node = taken[2].codebook;
        // Loading only joins the parts. The codebook stays packed in its node, with the flag that
        // says so.
        EXPECT_EQ(node->Flags, VQACBB_NEW | VQACBB_COMPRESSED) << version;
        ASSERT_EQ(node->Size, int(packed.size())) << version;
        EXPECT_EQ(Bytes(node->Buffer, node->Buffer + node->Size), packed) << version;
        if (version == 2) {
            // In version 2 the loader puts an end code behind the joined stream, past the bytes
            // that Size counts.
            EXPECT_EQ(node->Buffer[node->Size], 0x80);
        }
        Bytes out(4100);
        // One byte more than Size is offered as input, so that the end code of version 2 can be
        // read.
        EXPECT_EQ(tv2port::lcw_uncompress(node->Buffer, size_t(node->Size) + 1, out.data(), out.size()),
                  4100);
        EXPECT_EQ(out, codebook) << version;
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaLoad, EndCodesOfVersionTwoStreams) {
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 5 / 7);
    for (uint16_t version : {uint16_t(2), uint16_t(3)}) {
        VqaHeader h = small_header(8);
        h.version = version;
        VqaWriter w(h);
        // PINF lists two frames, and the palette of frame 6 is expected to stay packed in its
        // node, unlike the single palette in OnePaletteFrameGoesToTheDrawerAtOnce.
        w.vqhd().chunk("PINF", tv2test::vqa_pinf({0, 6}));
        for (int f = 0; f < 6; ++f) w.frame({pointers_chunk(f)});
        const Bytes packed = tv2test::vqa_lcw(palette, version);
        w.frame({vqa_chunk("CPLZ", packed), pointers_chunk(6)});
        w.frame({pointers_chunk(7)});
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
        take_all();
        _VQAFrameNode* node = vqap()->LoadNode;
        // Marks the palette area with a byte other than 0x80, so that an end code found there
        // later was written by this load.
        std::memset(node->Palette, 0x55, 1020);
        ASSERT_EQ(VQA_LoadFrame(vqap(), 0), VQAERR_NONE);
        ASSERT_EQ(node->Flags & (VQAFRMB_PALETTE | VQAFRMB_PALCOMP), VQAFRMB_PALETTE | VQAFRMB_PALCOMP);
        EXPECT_EQ(node->PaletteSize, int(packed.size()));
        uint8_t const* stream = node->Palette + node->PalOffset;
        // The packed palette is placed so that its size, rounded up to even, ends at byte 1016. A
        // stream of 301 bytes counts as 302 and starts at 714.
        EXPECT_EQ(node->PalOffset + int((packed.size() + 1) & ~size_t(1)), 1016);
        // The end code right after the stream: the 1016 bytes a palette may take are never filled.
        if (version == 2) {
            EXPECT_EQ(stream[packed.size()], 0x80);
        } else {
            EXPECT_NE(stream[packed.size()], 0x80);
        }
        Bytes out(1016);
        ptrdiff_t const n =
            tv2port::lcw_uncompress(stream, 1016 - size_t(node->PalOffset), out.data(), out.size());
        // The output buffer is larger than a palette, so the length of 768 comes from where the
        // stream ends and not from the buffer's size.
        EXPECT_EQ(n, 768) << version;
        out.resize(768);
        EXPECT_EQ(out, palette) << version;
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaLoad, OnePaletteFrameGoesToTheDrawerAtOnce) {
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i % 64);
    for (const char* id : {"CPL0", "CPLZ"}) {
        VqaHeader h = small_header(2);
        VqaWriter w(h);
        w.vqhd().chunk("PINF", tv2test::vqa_pinf({0}));
        const Bytes payload = std::string(id) == "CPL0" ? palette : tv2test::vqa_lcw(palette, h.version);
        w.frame({vqa_chunk(id, payload), pointers_chunk(0)});
        w.frame({pointers_chunk(1)});
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE) << id;
        EXPECT_EQ(vqap()->Drawer.Flags & VQADRWB_PALETTE, VQADRWB_PALETTE) << id;
        EXPECT_EQ(vqap()->Drawer.PaletteSize, 768) << id;
        EXPECT_EQ(Bytes(vqap()->Drawer.Palette, vqap()->Drawer.Palette + 768), palette) << id;
        _VQAFrameNode* node = vqap()->Drawer.FirstNode;
        // The packed flag must be off for both chunk kinds: a CPLZ palette has been unpacked in
        // the node as well, and the drawer has its own copy of the colours.
        EXPECT_EQ(node->Flags & (VQAFRMB_PALETTE | VQAFRMB_PALCOMP), VQAFRMB_PALETTE) << id;
        EXPECT_EQ(Bytes(node->Palette, node->Palette + 768), palette) << id;
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaLoad, LoopGroupsRefusedWhilePriming) {
    VqaHeader h = small_header(8);
    VqaWriter w(h);
    w.vqhd();
    for (int f = 0; f < 8; ++f) {
        // A loop group with a codebook, then the frame's pointers: the group does not end the frame.
        w.frame({vqa_chunk("VQFL", vqa_chunk("CBF0", Bytes(64, uint8_t(f)))), pointers_chunk(f)});
    }
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(handle->FramesLoaded, 6);
    // Six loop groups have passed by now, each with a codebook of 64 bytes. Size 0 shows that none
    // of them was taken.
    EXPECT_EQ(vqap()->CodebookCurrent->Size, 0);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    ASSERT_EQ(taken.size(), 8u);
    EXPECT_TRUE(taken[5].codebook_bytes.empty());
    EXPECT_EQ(taken[6].codebook_bytes, Bytes(64, 6));
    // A frame's own codebook is the next frame's, away from frame 0 and loop starts.
    EXPECT_EQ(taken[7].codebook_bytes, Bytes(64, 6));
    // Frame 7's own group was accepted as well, though frame 7 still goes with frame 6's codebook.
    EXPECT_EQ(vqap()->CodebookCurrent->Buffer[0], 7);
}

// Loops over a 40-frame movie.
class VqaLoops : public VqaLoad {
protected:
    // Builds 40 frames with the given loops as inclusive pairs of first and last frame. Sound goes
    // before the pointers, since the pointers end a frame's load, and 1,470 bytes are one frame's
    // share.
    static Bytes movie(std::vector<std::pair<uint16_t, uint16_t>> loops, uint16_t flags = 0,
                       bool sound = false) {
        VqaHeader h = small_header(40);
        h.flags = flags;
        VqaWriter w(h);
        w.vqhd().chunk("LINF", tv2test::vqa_linf(1, loops));
        for (int f = 0; f < 40; ++f) {
            std::vector<Bytes> chunks;
            if (sound) chunks.push_back(vqa_chunk("SND0", Bytes(1470, uint8_t(f))));
            chunks.push_back(pointers_chunk(f));
            w.frame(chunks);
        }
        return w.bytes();
    }
};

TEST_F(VqaLoops, RepeatsThenTheMovieEndsAtTheLoopEnd) {
    config.PlayOptions = VQAOPTB_LOOPS;
    config.StartLoop = 0;
    config.StartLoopRepeats = 2;
    ASSERT_EQ(open(movie({{10, 19}})), VQAERR_NONE);
    // Starting in a loop also makes its last frame the movie's stop frame, so nothing after frame
    // 19 is loaded.
    EXPECT_EQ(vqap()->StopFrame, 19);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    // Two repeats mean three passes, 30 frames in all, so the second and third passes begin at
    // taken[10] and taken[20].
    EXPECT_EQ(frames_taken(), concat({range(10, 19), range(10, 19), range(10, 19)}));
    for (const auto& t : taken)
        EXPECT_EQ(Bytes(t.pointers.begin(), t.pointers.begin() + 16), frame_pointers(t.frame));
    // Each re-entry flags the loop's first frame for a repeat event.
    EXPECT_FALSE(taken[0].flags & VQAFRMB_LOOPREPEAT);
    EXPECT_TRUE(taken[10].flags & VQAFRMB_LOOPREPEAT);
    EXPECT_TRUE(taken[20].flags & VQAFRMB_LOOPREPEAT);
    EXPECT_FALSE(taken[21].flags & VQAFRMB_LOOPREPEAT);
    EXPECT_EQ(vqap()->LoopRepeats, 0);
    EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_LOOPED);
}

TEST_F(VqaLoops, ALoopSetWhilePlayingEndsWhereItSays) {
    config.PlayOptions = VQAOPTB_LOOPS;
    ASSERT_EQ(open(movie({{10, 19}})), VQAERR_NONE);
    ASSERT_EQ(VQA_SetLoop(handle, 0, 2, 0), VQAERR_NONE);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    // Without a start loop the movie begins at frame 0 and no stop frame is set at the loop's end.
    // After the two repeats it runs on from frame 20 to 39.
    EXPECT_EQ(frames_taken(), concat({range(0, 19), range(10, 19), range(10, 19), range(20, 39)}));
}

TEST_F(VqaLoops, AQueuedLoopTakesOverAtTheLoopEnd) {
    config.PlayOptions = VQAOPTB_LOOPS;
    config.StartLoop = 0;
    config.StartLoopRepeats = 1;
    ASSERT_EQ(open(movie({{10, 19}, {25, 29}})), VQAERR_NONE);
    // The last argument 1 queues the loop instead of setting it at once, as 0 does in the test
    // above.
    ASSERT_EQ(VQA_SetLoop(handle, 1, 0, 1), VQAERR_NONE);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    // The queued loop takes over after the first pass, so the repeat still owed to the first loop
    // is dropped. With 0 repeats of its own it plays once, and the movie ends at 29.
    EXPECT_EQ(frames_taken(), concat({range(10, 19), range(25, 29)}));
    EXPECT_TRUE(taken[10].flags & VQAFRMB_LOOPCHANGE);
    EXPECT_FALSE(taken[10].flags & VQAFRMB_LOOPREPEAT);
    // The drawer is told the end of the loop being left, frame 19, not that of the new one.
    EXPECT_EQ(vqap()->DrawLoopEnd, 19);
    EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_LOOPCHANGE);
}

TEST_F(VqaLoops, InvalidLoops) {
    config.PlayOptions = VQAOPTB_LOOPS;
    ASSERT_EQ(open(movie({{10, 19}})), VQAERR_NONE);
    // A loop must end after it starts, and its last frame must exist: 40 is one past the final
    // frame 39. The two calls after that fail on a mode of 3 and on a loop number the movie does
    // not have.
    EXPECT_EQ(VQA_SetLoop_Internal(vqap(), 10, 10, 1, 0), VQAERR_LOOP);
    EXPECT_EQ(VQA_SetLoop_Internal(vqap(), 10, 40, 1, 0), VQAERR_LOOP);
    EXPECT_EQ(VQA_SetLoop_Internal(vqap(), 10, 19, 1, 3), VQAERR_LOOP);
    EXPECT_EQ(VQA_SetLoop(handle, 1, 1, 0), VQAERR_LOOP);
    EXPECT_EQ(VQA_SetLoop_Internal(vqap(), 10, 19, -5, 0), VQAERR_NONE);
    // A negative repeat count is accepted and stored as -1, whatever its value.
    EXPECT_EQ(vqap()->LoopRepeats, -1);
}

TEST_F(VqaLoops, WithSoundALoopWithoutSeekableSoundEndsTheMovie) {
    with_sound();
    // Adds the loop option to what with_sound() has set, instead of replacing it.
    config.PlayOptions |= VQAOPTB_LOOPS;
    config.StartLoop = 0;
    config.StartLoopRepeats = 2;
    ASSERT_EQ(open(movie({{10, 19}}, VQAHDB_AUDIO, true)), VQAERR_NONE);
    int result = VQAERR_NONE;
    // A full ring or waiting sound is not an end, so both are retried after frames are taken and
    // ready sound is pulled. The limit of 100 rounds keeps a stalled load from hanging the test.
    for (int i = 0;
         i < 100 && (result == VQAERR_NONE || result == VQAERR_NOBUFFER || result == VQAERR_SLEEPING); ++i) {
        take_all();
        pull_ready();
        result = VQA_LoadFrame(vqap(), 0);
    }
    EXPECT_EQ(result, VQAERR_SEEK);
    take_all();
    EXPECT_EQ(frames_taken(), range(10, 19));
    // The loader went on past the loop's end and did not jump back to frame 10.
    EXPECT_EQ(vqap()->NextFrame, 20);
    // With header flag bit 3 the loop comes round.
    taken.clear();
    ASSERT_EQ(open(movie({{10, 19}}, VQAHDB_AUDIO | VQAHDB_LOOPAUDIO, true)), VQAERR_NONE);
    for (int i = 0; i < 200; ++i) {
        take_all();
        pull_ready();
        result = VQA_LoadFrame(vqap(), 0);
        if (result == VQAERR_EOF) break;
    }
    EXPECT_EQ(result, VQAERR_EOF);
    take_all();
    EXPECT_EQ(frames_taken(), concat({range(10, 19), range(10, 19), range(10, 19)}));
}

TEST_F(VqaLoops, TheLoopCacheFillsOnTheFirstPass) {
    config.PlayOptions = VQAOPTB_LOOPS | VQAOPTB_LOOPCACHE;
    config.StartLoop = 0;
    config.StartLoopRepeats = 2;
    ASSERT_EQ(open(movie({{10, 19}})), VQAERR_NONE);
    ASSERT_TRUE(vqap()->BufferBits & VQABUFB_LOOPCACHE);
    int64_t after_first = -1;
    int result = VQAERR_NONE;
    for (int i = 0; i < 200; ++i) {
        take_all();
        // Noted before the next load, when the tenth frame has been taken and nothing of the
        // second pass has been read. Noting it later could hide a read made by that pass.
        if (after_first < 0 && taken.size() >= 10) after_first = bytes_read;
        result = VQA_LoadFrame(vqap(), 0);
        if (result == VQAERR_EOF) break;
    }
    EXPECT_EQ(result, VQAERR_EOF);
    take_all();
    EXPECT_EQ(frames_taken(), concat({range(10, 19), range(10, 19), range(10, 19)}));
    for (const auto& t : taken)
        EXPECT_EQ(Bytes(t.pointers.begin(), t.pointers.begin() + 16), frame_pointers(t.frame));
    EXPECT_EQ(vqap()->CacheFirst, 10);
    EXPECT_EQ(vqap()->CacheLast, 19);
    // The cache holds just the loop's ten frames: 10 * 24 = 240 bytes.
    EXPECT_EQ(vqap()->CacheFill, VQA_FrameOffset(vqap(), 20) - VQA_FrameOffset(vqap(), 10));
    // The later passes came from memory.
    EXPECT_EQ(bytes_read, after_first);
    // Once the cached passes are over, the movie's own stream hook is in place.
    EXPECT_EQ(vqap()->Config.StreamHook, config.StreamHook);
}

TEST_F(VqaLoops, ACacheTooSmallForTheLoopReadsTheRestFromTheFile) {
    config.PlayOptions = VQAOPTB_LOOPS | VQAOPTB_LOOPCACHE;
    config.StartLoop = 0;
    config.StartLoopRepeats = 1;
    const Bytes bytes = movie({{10, 19}});
    // Room for frames 10 to 14: each frame is 24 bytes.
    config.MemoryHook = [](_VQAHandle*, int code, void* pointer, int size) -> void* {
        // Only the question about free space gets a made-up answer, 5 * 24 + 3 = 123 bytes.
        // Everything else goes to the usual handler, so the cache is really allocated.
        if (code == VQAMEM_FREESPACE) {
            *static_cast<int*>(pointer) = 5 * 24 + 3;
            return nullptr;
        }
        return VQA_Memory_Handler(nullptr, code, pointer, size);
    };
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    EXPECT_EQ(frames_taken(), concat({range(10, 19), range(10, 19)}));
    for (const auto& t : taken)
        EXPECT_EQ(Bytes(t.pointers.begin(), t.pointers.begin() + 16), frame_pointers(t.frame));
    // The 3 bytes left over cannot hold a sixth frame, so caching stops at 10 + 5 - 1 = 14. Frames
    // 15 to 19 of the second pass come from the file, and the joint between the two must not show
    // in the frames taken.
    EXPECT_EQ(vqap()->CacheLast, 14);
}

// Seeks with palettes and sound.
TEST_F(VqaLoad, SeekRestoresThePaletteInEffect) {
    // Runs once with a PINF list of palette frames and once without it; the seek must find the
    // same palette either way.
    for (bool table : {true, false}) {
        VqaHeader h = small_header(20);
        VqaWriter w(h);
        w.vqhd();
        if (table) w.chunk("PINF", tv2test::vqa_pinf({0, 7, 15}));
        for (int f = 0; f < 20; ++f) {
            std::vector<Bytes> chunks;
            bool const palette = f == 0 || f == 7 || f == 15;
            if (palette) chunks.push_back(vqa_chunk("CPL0", Bytes(768, uint8_t(f + 1))));
            chunks.push_back(pointers_chunk(f));
            w.frame(chunks, palette);
        }
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
        ASSERT_EQ(VQA_SeekFrame(handle, 10), 10);
        _VQAFrameNode* node = vqap()->Drawer.DrawNode;
        EXPECT_EQ(node->FrameNum, 10);
        EXPECT_TRUE(node->Flags & VQAFRMB_PALETTE) << table;
        // The last palette at or before frame 10 is frame 7's, filled with 7 + 1 = 8. Frame 10 has
        // no palette chunk of its own, yet its node must carry this one, flagged, and the next
        // node must not.
        EXPECT_EQ(Bytes(node->Palette, node->Palette + 768), Bytes(768, 8)) << table;
        EXPECT_FALSE(node->Next->Flags & VQAFRMB_PALETTE);
        ASSERT_EQ(VQA_SeekFrame(handle, 16), 16);
        EXPECT_EQ(Bytes(vqap()->Drawer.DrawNode->Palette, vqap()->Drawer.DrawNode->Palette + 768),
                  Bytes(768, 16));
        VQA_Close(handle);
        handle = nullptr;
    }
}

TEST_F(VqaLoad, SeekClockAndLimits) {
    VqaWriter w(small_header(30));
    w.vqhd();
    for (int f = 0; f < 30; ++f) w.frame({pointers_chunk(f)});
    config.TimingRate = 10;
    // The clock starts away from 0, so a movie time that forgot to subtract its start would be far
    // off.
    ticks = 1234;
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(VQA_SeekFrame(handle, 30), VQAERR_SEEK);
    // SetStop returns the stop frame it replaces, here the movie's last, 29. Seeks past the new
    // stop are then refused, as frame 21 is.
    EXPECT_EQ(VQA_SetStop(handle, 20), 29);
    EXPECT_EQ(VQA_SeekFrame(handle, 21), VQAERR_SEEK);
    ASSERT_EQ(VQA_SeekFrame(handle, 15), 15);
    // The time follows TimingRate: 15 frames at 10 a second are 1.5 seconds, or 90 ticks of a
    // 60-tick clock.
    EXPECT_EQ(VQA_GetMovieTime(handle), 15u * 60 / 10);
    EXPECT_EQ(load_all(), VQAERR_EOF);
    EXPECT_EQ(frames_taken(), range(15, 20));
}

TEST_F(VqaLoad, SeekWithSoundLoadsHalfASecondAhead) {
    // 22,050 bytes a second at 15 frames a second: 1,470 bytes of sound per frame.
    VqaHeader h = small_header(30);
    h.flags = VQAHDB_AUDIO;
    VqaWriter w(h);
    w.vqhd();
    for (int f = 0; f < 30; ++f) {
        Bytes sound(1470);
        // Each byte names its frame and its place in a pattern of 8. The largest value is 29 * 8 +
        // 7 = 239, so nothing wraps and no two frames share a byte.
        for (size_t i = 0; i < sound.size(); ++i) sound[i] = uint8_t(f * 8 + i % 8);
        w.frame({vqa_chunk("SND0", sound), pointers_chunk(f)});
    }
    with_sound();
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    auto sound_of = [](int f, size_t i) { return uint8_t(f * 8 + i % 8); };

    ASSERT_EQ(VQA_SeekFrame(handle, 20), 20);
    // A = 11,025 bytes of silence ahead; L = 1,470; o = 7; u = 20 - 7 - 1 = 12; 735 bytes dropped.
    _VQAHandleP* v = vqap();
    for (int b = 0; b < 5; ++b) EXPECT_TRUE(VQA_BlockFilled(v, b)) << b;
    EXPECT_EQ(v->AudioRing[11024], 0);
    // Frames 12 to 19 hold 8 * 1,470 = 11,760 bytes. Dropping the first 735 leaves 11,025, which
    // is half a second of sound ahead of frame 20.
    EXPECT_EQ(v->AudioRing[11025], sound_of(12, 735));
    EXPECT_EQ(v->AudioRing[11025 + 734], sound_of(12, 1469));
    EXPECT_EQ(v->AudioRing[11025 + 735], sound_of(13, 0));
    // The bytes to be dropped are used up, so later sound is stored whole.
    EXPECT_EQ(v->SkipBytes, 0);
    // Frames 12 to 24 went into the ring (25's waits in the staging buffer).
    EXPECT_EQ(v->AudioWrite.load(), 11025 + 735 + 12 * 1470);
    EXPECT_EQ(v->Staging[0], sound_of(25, 0));
    // Frames 12 to 19 were read for their sound alone; the picture starts at the frame asked for.
    EXPECT_EQ(v->Drawer.DrawNode->FrameNum, 20);

    ASSERT_EQ(VQA_SeekFrame(handle, 5), 5);
    // u < 0: the sound starts at frame 0 with frames 0 to 4's 7,350 bytes dropped.
    EXPECT_EQ(v->AudioRing[0], sound_of(5, 0));
    // Frames 5 to 9 went in whole, from the ring's first byte on, with no silence put before them.
    // Six frames are loaded, and the sixth one's sound, frame 10's, stays in staging.
    EXPECT_EQ(v->AudioWrite.load(), 5 * 1470);
    EXPECT_EQ(v->Staging[0], sound_of(10, 0));

    // With header flag bit 3 no sound is loaded ahead.
    vqap()->Header.Flags |= VQAHDB_LOOPAUDIO;
    ASSERT_EQ(VQA_SeekFrame(handle, 20), 20);
    // Frames 20 to 24 fill the ring and nothing from before frame 20 is in it, so neither silence
    // nor earlier sound was added.
    EXPECT_EQ(v->AudioWrite.load(), 5 * 1470);
    EXPECT_EQ(v->AudioRing[0], sound_of(20, 0));
}
