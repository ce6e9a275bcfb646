// The VQA player's open: header chunks read and checked, failures that leave nothing allocated,
// buffer sizes and counts, the drawers chosen, the image placed, the clock, and the close.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "movies/vqaplay.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/vqa_writer.h"

using tv2test::Bytes;
using tv2test::VqaHeader;
using tv2test::VqaWriter;

// Every block the player asks for, so that each open and close can be checked to balance.
struct VqaRecorder {
    std::map<void*, int> live;
    int allocations = 0;
    // Lock and unlock requests return nothing to the library; only their counts matter, and
    // TearDown expects the two to agree.
    int locks = 0;
    int unlocks = 0;
    int refuse_at = -1; // the allocation (counting from 0) to refuse
    // Refuses each request of exactly this many bytes, which singles out a block by its size when
    // its place in the order is not known. The -1 matches no real size.
    int refuse_size = -1;
    // The answer to a VQAMEM_FREESPACE request. With -1 the loop cache is not capped, as the
    // LoopCache test shows; 0 means there is no room for it.
    int free_memory = -1;
    // Summed in 64 bits and compared with the handle's MemoryUsed. The handle itself comes through
    // the hook too, so its own size is part of both figures.
    int64_t live_bytes() const {
        int64_t n = 0;
        for (const auto& [p, size] : live) n += size;
        return n;
    }
};

namespace {

// The hooks below are plain functions and reach the running test through these pointers. SetUp
// points them at the fixture's members and TearDown clears them, so no hook may be called outside
// a test.
VqaRecorder* vq_memory = nullptr;
tv2test::VqaMemoryFile* vq_file = nullptr;
// The clock stands still unless a test writes here, which makes the expected times exact.
unsigned vq_ticks = 0;
// Calls counted by audio code. It outlives a single test, so SetUp clears it, and a test that
// opens twice clears it again between the opens.
int vq_audio_calls[8] = {};

// The library's memory hook. Allocation answers with the block, or null when the test asks for a
// refusal; the other codes answer null and leave their result in the recorder or behind the
// pointer.
void* record_memory(_VQAHandle*, int code, void* pointer, int size) {
    switch (code) {
    case VQAMEM_ALLOC: {
        // Counted before the refusal is decided, so a refused request takes a number too and
        // request n is the same one in a run with a refusal as in a run without.
        int const n = vq_memory->allocations++;
        if (n == vq_memory->refuse_at || size == vq_memory->refuse_size) return nullptr;
        void* block = std::malloc(size_t(size));
        vq_memory->live[block] = size;
        return block;
    }
    case VQAMEM_FREE:
        // Fails on a block freed twice and on a pointer that did not come from this hook, such as
        // a buffer owned by the caller.
        EXPECT_EQ(vq_memory->live.count(pointer), 1u);
        vq_memory->live.erase(pointer);
        std::free(pointer);
        return nullptr;
    case VQAMEM_LOCK:
        ++vq_memory->locks;
        return nullptr;
    case VQAMEM_UNLOCK:
        ++vq_memory->unlocks;
        return nullptr;
    // The amount goes back through the pointer, not as the return value.
    case VQAMEM_FREESPACE:
        *static_cast<int*>(pointer) = vq_memory->free_memory;
        return nullptr;
    default:
        return nullptr;
    }
}

// Passes each stream request to the fixture's in-memory file, which keeps the position and the
// counts of opens and closes that the tests read.
int memory_stream(_VQAHandle*, int code, void* pointer, int value) {
    return vq_file->call(code, pointer, value);
}

unsigned fake_timer(_VQAHandle*) {
    return vq_ticks;
}

// Counts the call and answers -1, which the open accepts as success; SoundAtOpen uses -30 for a
// refusal. The range check keeps an unexpected code from writing outside the eight counters.
int count_audio(_VQAHandle*, int code, void*, int) {
    if (code >= 0 && code < 8) ++vq_audio_calls[code];
    return -1;
}

} // namespace

// Opens movies built in memory through hooks that record what the library asks for. A test changes
// `config`, calls open(), looks into the handle and calls close(); TearDown then checks that
// memory and locks balance, so a test need not repeat that.
class VqaOpen : public ::testing::Test {
protected:
    void SetUp() override {
        vq_memory = &recorder;
        vq_file = &stream;
        vq_ticks = 0;
        for (int& c : vq_audio_calls) c = 0;
        // The defaults are filled in first so that the hooks and values set below are the ones
        // that stand.
        VQA_DefaultConfig(&config);
        config.StreamHook = memory_stream;
        config.MemoryHook = record_memory;
        config.TimerHook = fake_timer;
        // A thousand ticks a second against a clock that counts sixtieths: 500 ticks are 30 units,
        // the figures the Clock test relies on.
        config.TimerTicks = 1000;
        // Sound, loops and the loop cache start switched off; a test that needs one sets its bit
        // before open().
        config.PlayOptions = 0;
    }
    // Runs after a failed ASSERT as well. A test that stops before close() is therefore also
    // reported here for the blocks its handle still holds.
    void TearDown() override {
        EXPECT_TRUE(recorder.live.empty()) << recorder.live.size() << " blocks left";
        EXPECT_EQ(recorder.locks, recorder.unlocks);
        vq_memory = nullptr;
        vq_file = nullptr;
    }

    // A movie of `frames` plain frames.
    static VqaWriter movie(VqaHeader h, int frames = 4) {
        // The count given as argument replaces h.frames, so setting that field before the call has
        // no effect. The header is a copy and the caller's stays as it was.
        h.frames = uint16_t(frames);
        VqaWriter w(h);
        w.vqhd();
        // The first frame alone is marked as carrying a palette.
        for (int i = 0; i < frames; ++i) w.plain_frame(i == 0);
        return w;
    }

    // Opens a movie with the current config and returns the library's code. The stream is replaced
    // whole, so its counts and its refuse_open flag start afresh on each call, while the
    // configuration carries over from the last one. An open movie must be closed first, since its
    // handle is overwritten here.
    int open(const Bytes& bytes, const char* name = "MOVIE.VQA") {
        stream = tv2test::VqaMemoryFile{};
        stream.bytes = bytes;
        // Cleared so that a failed open can be checked for leaving it null, and so that a handle
        // from an earlier movie is not taken for the new one.
        handle = nullptr;
        return VQA_Open(name, &config, &handle);
    }
    // The library's private view of the same handle. It may be read only between a successful
    // open() and close().
    _VQAHandleP* vqap() { return static_cast<_VQAHandleP*>(handle); }
    void close() {
        VQA_Close(handle);
        handle = nullptr;
    }

    VqaRecorder recorder;
    tv2test::VqaMemoryFile stream;
    _VQAConfig config{};
    _VQAHandle* handle = nullptr;
};

namespace {

// Works on a copy, so one good movie can serve many cuts. n must not exceed the size, since resize
// would then add zero bytes instead of cutting.
Bytes vq_cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

// Chunk offsets in a movie's bytes, for cutting and patching.
size_t vq_find(const Bytes& b, const char* id) {
    // Looks at each byte position and does not follow chunk sizes, so it also finds chunks nested
    // in others and returns the first match. Writing the limit as i + 4 avoids the unsigned wrap
    // that size() - 4 would give for input under four bytes.
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (std::memcmp(b.data() + i, id, 4) == 0) return i;
    }
    // An absent name gives the size, so a cut at the result leaves the bytes whole.
    return b.size();
}

} // namespace

TEST_F(VqaOpen, ConfigurationsRefusedBeforeAnythingIsAllocated) {
    EXPECT_EQ(VQA_Open("X.VQA", nullptr, &handle), VQAERR_NOCONFIG);
    // A copy is spoilt each time, so every check has one fault and the fixture's configuration
    // stays usable.
    _VQAConfig c = config;
    c.TimerHook = nullptr;
    EXPECT_EQ(VQA_Open("X.VQA", &c, &handle), VQAERR_NOTIMER);
    c = config;
    c.TimerTicks = 0;
    EXPECT_EQ(VQA_Open("X.VQA", &c, &handle), VQAERR_NOTICKS);
    EXPECT_EQ(handle, nullptr);
    // Stricter than finding no live blocks: a block allocated and freed again on the way out would
    // also be counted.
    EXPECT_EQ(recorder.allocations, 0);
}

TEST_F(VqaOpen, FailuresLeaveNothingAllocated) {
    const VqaHeader h;
    const Bytes good = movie(h).bytes();
    // The undamaged movie must open first; otherwise the failures below could come from the movie
    // itself and not from the damage done to it.
    ASSERT_EQ(open(good), VQAERR_NONE);
    close();

    struct Case {
        const char* what;
        Bytes bytes;
        int want;
    };
    Bytes no_wvqa = good;
    // In an IFF file the form's type follows the FORM name and its four-byte size, hence offset 8.
    std::memcpy(no_wvqa.data() + 8, "WVQB", 4);
    Bytes short_vqhd = good;
    // A chunk's size is big-endian and follows its four-letter name, so byte 7 is the lowest byte
    // of the size. The chunk's data is unchanged; only the announced length is wrong.
    short_vqhd[vq_find(good, "VQHD") + 7] = 43;
    VqaWriter bad_cinf(h);
    // A CINF holds chunks of its own, and the first inside this one is CINX where CINH is
    // expected. This gives the read error, unlike the other malformed movies here.
    bad_cinf.vqhd().chunk("CINF", tv2test::vqa_chunk("CINX", Bytes(8, 0))).plain_frame();
    VqaWriter finf_first(h);
    // vqhd() is not called, so the frame index arrives with no header before it.
    finf_first.plain_frame();
    // Content that is not a proper movie mostly gives VQAERR_NOTVQA, and bytes that run out give
    // VQAERR_READ. The cuts move forward through the file, so that each stage of the open fails in
    // turn with more already allocated.
    std::vector<Case> cases = {
        {"form size 0", VqaWriter(movie(h)).form_size(0).bytes(), VQAERR_NOTVQA},
        {"no WVQA", no_wvqa, VQAERR_NOTVQA},
        {"VQHD of 43 bytes", short_vqhd, VQAERR_NOTVQA},
        {"CINF without CINH", bad_cinf.bytes(), VQAERR_READ},
        {"FINF before VQHD", finf_first.bytes(), VQAERR_NOTVQA},
        {"empty", Bytes{}, VQAERR_READ},
        {"FORM alone", vq_cut(good, 8), VQAERR_READ},
        {"no first chunk", vq_cut(good, 12), VQAERR_READ},
        {"inside VQHD", vq_cut(good, 30), VQAERR_READ},
        {"before FINF", vq_cut(good, vq_find(good, "FINF")), VQAERR_READ},
        {"inside FINF", vq_cut(good, vq_find(good, "FINF") + 10), VQAERR_READ},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.bytes), c.want) << c.what;
        EXPECT_EQ(handle, nullptr) << c.what;
        EXPECT_TRUE(recorder.live.empty()) << c.what;
        // open() started the counts at zero, so equal numbers mean this case's failure path closed
        // the stream it had opened.
        EXPECT_EQ(stream.closes, stream.opens) << c.what;
    }

    // Calls VQA_Open directly, because open() would replace the stream and lose refuse_open.
    stream.refuse_open = true;
    stream.bytes = good;
    EXPECT_EQ(VQA_Open("MOVIE.VQA", &config, &handle), VQAERR_OPEN);
    EXPECT_TRUE(recorder.live.empty());
}

TEST_F(VqaOpen, RefusedAllocations) {
    VqaHeader h;
    // With no fixed group size in the header the CINF group table is kept, which gives the open
    // one more block to lose. HeaderChunksSkippedAndReadAsTheyCome shows the opposite: group size
    // 2 and no table.
    h.group = 0;
    h.frames = 8;
    const Bytes bytes = [&] {
        VqaWriter m(h);
        m.vqhd().chunk("CINF", tv2test::vqa_cinf(2, 4, {{0, 4100}, {4, 4100}}));
        for (int i = 0; i < 8; ++i) m.plain_frame();
        return m.bytes();
    }();
    // A run with nothing refused tells how many requests an open makes. The loop then refuses each
    // one in turn, which works because the same bytes lead to the same order of requests.
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    const int blocks = recorder.allocations;
    close();
    // Allocation 0 is the handle, 1 the group table, the rest are made at FINF.
    for (int n = 0; n < blocks; ++n) {
        // Starts the request count at 0 again, as refuse_at needs. No block is forgotten by this,
        // because the previous round ended with none live, and the hook still points at the same
        // object.
        recorder = VqaRecorder{};
        recorder.refuse_at = n;
        // The group table is allocated while its chunk is being read, and its refusal comes back
        // as a read error; the handle and the buffers made at FINF give the memory error.
        const int want = n == 0 ? VQAERR_NOMEM : n == 1 ? VQAERR_READ : VQAERR_NOMEM;
        EXPECT_EQ(open(bytes), want) << "allocation " << n;
        EXPECT_TRUE(recorder.live.empty()) << "allocation " << n;
        EXPECT_EQ(recorder.locks, recorder.unlocks);
    }
}

TEST_F(VqaOpen, HeaderChunksSkippedAndReadAsTheyCome) {
    VqaHeader h;
    h.frames = 4;
    h.group = 2;
    // An unknown chunk of odd size, a group table after CINH with a fixed group size, then loops.
    VqaWriter w(h);
    // The odd size matters: IFF pads such a chunk to an even length. If the skip went 5 bytes and
    // not 6, the next chunk name would be read one byte off and the tables after it would be lost.
    w.vqhd()
        .chunk("ZZZZ", Bytes(5, 0xAA))
        .chunk("CINF", tv2test::vqa_cinf(2, 2, {{0, 10}, {2, 10}}))
        .chunk("LINF", tv2test::vqa_linf(1, {{1, 2}}))
        .chunk("CLIP", tv2test::vqa_clip(100, 50));
    for (int i = 0; i < 4; ++i) w.plain_frame();
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(vqap()->GroupCount, 2);
    // The count is taken from CINH, but the table itself is not kept, since the header already
    // gives a fixed group size of 2.
    EXPECT_EQ(vqap()->Groups, nullptr);
    ASSERT_EQ(vqap()->LoopCount, 1);
    EXPECT_EQ(vqap()->Loops[0].Start, 1);
    EXPECT_EQ(vqap()->Loops[0].End, 2);
    int cw = 0, ch = 0;
    VQA_GetClipping(handle, &cw, &ch);
    EXPECT_EQ(cw, 100);
    EXPECT_EQ(ch, 50);
    close();

    // A loop table placed after the frame index is frame data, not read.
    VqaWriter after(h);
    after.vqhd();
    // The loop table sits inside the first frame's data, past the point where header chunks are
    // collected.
    after.frame({tv2test::vqa_chunk("LINF", tv2test::vqa_linf(1, {{1, 2}})),
                 tv2test::vqa_chunk("VPTZ", Bytes(6, 0))});
    for (int i = 1; i < 4; ++i) after.plain_frame();
    ASSERT_EQ(open(after.bytes()), VQAERR_NONE);
    EXPECT_EQ(vqap()->LoopCount, 0);
    EXPECT_EQ(VQA_GetLoopCount(handle), 0);
    // Read as frame 0's chunks: skipped, and the frame still loads.
    EXPECT_EQ(vqap()->FramesLoaded, 4);
    EXPECT_EQ(vqap()->Drawer.FirstNode->FrameNum, 0);
    // The whole file has been consumed to its last byte, so the stray chunk was passed over by its
    // exact length.
    EXPECT_EQ(stream.position, stream.bytes.size());
    close();
}

TEST_F(VqaOpen, TablesLongerOrShorterThanTheirCounts) {
    VqaHeader h;
    h.frames = 4;
    VqaWriter w(h);
    // Three loops announced, four stored; two palette frames announced, one stored.
    Bytes linf = tv2test::vqa_linf(1, {{0, 1}, {1, 2}, {2, 3}, {3, 3}});
    // Byte 8 is the first after the inner chunk's name and size, the low byte of the loop count.
    // It now says 3, while the table behind it still holds four loops.
    linf[8] = 3;
    Bytes pinf = tv2test::vqa_chunk("PINH", Bytes{2, 0, 0, 0, 0, 0, 0, 0});
    // Two bytes are one 16-bit entry, frame 3, where PINH announced two. The entry that is not
    // stored must read as 0, as checked below.
    auto pind = tv2test::vqa_chunk("PIND", Bytes{3, 0});
    pinf.insert(pinf.end(), pind.begin(), pind.end());
    // A CINH of 12 bytes: its first 8 are kept.
    Bytes cinf = tv2test::vqa_chunk("CINH", Bytes{0, 0, 7, 0, 0, 0, 0, 0, 9, 9, 9, 9});
    // Further chunks follow each odd-sized table. If the surplus loop or the last four bytes of
    // CINH were left unread, the next chunk name would be taken from the wrong place and the open
    // would fail.
    w.vqhd()
        .chunk("LINF", linf)
        .chunk("PINF", pinf)
        .chunk("CINF", cinf)
        .chunk("CLIP", tv2test::vqa_clip(1, 2));
    for (int i = 0; i < 4; ++i) w.plain_frame();
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    ASSERT_EQ(vqap()->LoopCount, 3);
    EXPECT_EQ(vqap()->Loops[2].Start, 2);
    ASSERT_EQ(vqap()->PaletteFrames, 2);
    EXPECT_EQ(vqap()->PaletteTable[0], 3);
    EXPECT_EQ(vqap()->PaletteTable[1], 0);
    // The 7 stands among the first eight bytes of CINH; the four 9s after them must not reach the
    // handle.
    EXPECT_EQ(vqap()->LargestGroup, 7);
    close();
}

TEST_F(VqaOpen, HeaderValuesIntoTheHandle) {
    VqaHeader h;
    h.version = 3;
    h.width = 640;
    h.height = 400;
    h.fps = 12;
    h.colour_mode = 0;
    VqaWriter w(h);
    h.frames = 5;
    // The writer was made before the frame count was set, so the whole header is put in again; its
    // 5 must match the frames written below.
    w.header() = h;
    w.vqhd();
    // Palette frames from bit 30 alone.
    w.plain_frame(true).plain_frame(false).frame({tv2test::vqa_chunk("VPTZ", Bytes(2, 0))}, false,
                                                 0xB0000000u);
    // 0xB0000000 sets bits 31, 29 and 28, and 0x30000000 bits 29 and 28; neither has bit 30. That
    // leaves the two frames written with the palette flag true, the first and the fourth, and so a
    // count of 2.
    w.frame({tv2test::vqa_chunk("VPTZ", Bytes(2, 0))}, true, 0x30000000u).plain_frame();
    // Both options are asked for but cannot be met: the movie's header has no sound. The handle's
    // copy of the options must show them cleared.
    config.PlayOptions = VQAOPTB_ALTAUDIO | VQAOPTB_AUDIO;
    const std::string name = "/a/long/folder/name/for/the/movie/INTRO.VQA";
    ASSERT_EQ(open(w.bytes(), name.c_str()), VQAERR_NONE);
    EXPECT_EQ(handle->Version, 3);
    EXPECT_EQ(handle->Width, 640);
    EXPECT_EQ(handle->Height, 400);
    EXPECT_EQ(handle->FrameRate, 12);
    EXPECT_EQ(handle->FrameCount, 5);
    EXPECT_EQ(vqap()->Config.SelectRate, 12);
    EXPECT_EQ(vqap()->Config.TimingRate, 12);
    EXPECT_EQ(vqap()->Config.PlayOptions, 0u); // no alternate track, no sound
    EXPECT_EQ(vqap()->PaletteFrames, 2);
    EXPECT_EQ(VQA_NumFramesWithPalettes(handle), 2);
    // The handle keeps the end of a long name, where the file name is. The path has 43 characters,
    // so the first 12 go and "er/name/for/the/movie/INTRO.VQA" stays. The stream still receives
    // the full path.
    EXPECT_EQ(std::string(vqap()->Name), name.substr(name.size() - 31));
    EXPECT_EQ(stream.name, name);
    // Frames count from 0, so the last of five is 4.
    EXPECT_EQ(vqap()->StopFrame, 4);
    EXPECT_EQ(vqap()->LoopEnd, 4);
    close();

    // TimingRate 0 is the header's too; a given SelectRate is kept; version 1 keeps option 0x40.
    h.version = 1;
    h.frames = 4;
    config.SelectRate = 30;
    config.TimingRate = 0;
    config.PlayOptions = VQAOPTB_ALTAUDIO;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    EXPECT_EQ(vqap()->Config.SelectRate, 30);
    // The two rates are settled separately: the caller's 30 stays for SelectRate while TimingRate
    // falls back to the header's 12.
    EXPECT_EQ(vqap()->Config.TimingRate, 12);
    EXPECT_EQ(vqap()->Config.PlayOptions, VQAOPTB_ALTAUDIO);
    close();
}

TEST_F(VqaOpen, SoundAtOpen) {
    VqaHeader h;
    h.flags = VQAHDB_AUDIO;
    const Bytes bytes = movie(h).bytes();
    // With sound off the audio hook hears once that there is none.
    config.AudioHook = count_audio;
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(vq_audio_calls[VQAAUDIO_NOSOUND], 1);
    close();
    // With sound on: no hook is refused; with one, the hook opens the sound and the close closes it.
    config.PlayOptions = VQAOPTB_AUDIO;
    config.AudioHook = nullptr;
    EXPECT_EQ(open(bytes), VQAERR_NOAUDIOHOOK);
    config.AudioHook = count_audio;
    // The open without sound has already been counted, so the counters start again before the
    // calls that matter.
    for (int& c : vq_audio_calls) c = 0;
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(vq_audio_calls[VQAAUDIO_OPEN], 1);
    EXPECT_EQ(vqap()->SoundBits & (VQAAUDB_OPENED | VQAAUDB_HOOKOPEN), VQAAUDB_OPENED | VQAAUDB_HOOKOPEN);
    close();
    EXPECT_EQ(vq_audio_calls[VQAAUDIO_CLOSE], 1);
    // Opening does not start the sound, so the close has nothing to stop and goes straight to the
    // close call.
    EXPECT_EQ(vq_audio_calls[VQAAUDIO_STOP], 0);
    // A hook that refuses the open fails it with -13, whatever it answered, and nothing is left.
    config.AudioHook = [](_VQAHandle*, int code, void*, int) { return code == VQAAUDIO_OPEN ? -30 : -1; };
    EXPECT_EQ(open(bytes), VQAERR_AUDIO);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(VqaOpen, BufferSizes) {
    // The first fields are header values; the last three are the sizes the handle must show for
    // them.
    struct Case {
        const char* what;
        uint16_t version, width, height, max_pointers;
        uint8_t mode, block_height;
        int codebook, pointers, pointer_area;
    };
    // A 640x400 image in 4x4 blocks has 160 x 100 = 16000 blocks; at two bytes each, plus 4, that
    // is 32004. A mode 0 codebook is 256 blocks of 16 bytes plus 4, so 4100, and modes 1 and 4
    // double it to 8200. The header's pointer capacity, when not 0, decides the area instead:
    // 0x100 counts as 256 bytes at version 2 but as 256 x 256 at version 3. In the last row 318 /
    // 4 = 79 and 198 / 2 = 99: the part blocks at the edges are dropped.
    const Case cases[] = {
        {"640x400 mode 0", 2, 640, 400, 0, 0, 4, 4100, 32004, 32004 + 4},
        {"mode 1", 2, 640, 400, 0, 1, 4, 8200, 32004, 32004 + 4},
        {"mode 4", 2, 640, 400, 0, 4, 4, 8200, 32004, 32004 + 4},
        {"capacity 0x100 at version 3", 3, 640, 400, 0x100, 0, 4, 4100, 32004, 65536 + 4},
        {"capacity 0x100 at version 2", 2, 640, 400, 0x100, 0, 4, 4100, 32004, 256 + 4},
        {"4x2 blocks, odd size", 2, 318, 198, 0, 0, 2, 2052, ((79 * 99 * 2) & ~3) + 4,
         ((79 * 99 * 2) & ~3) + 8},
    };
    for (const Case& c : cases) {
        VqaHeader h;
        h.version = c.version;
        h.width = c.width;
        h.height = c.height;
        h.max_pointers = c.max_pointers;
        h.colour_mode = c.mode;
        h.block_height = c.block_height;
        ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE) << c.what;
        EXPECT_EQ(vqap()->CodebookSize, c.codebook) << c.what;
        EXPECT_EQ(vqap()->PointerSize, c.pointers) << c.what;
        EXPECT_EQ(vqap()->PointerArea, c.pointer_area) << c.what;
        // The palette area is the same in each case; neither image size nor colour mode changes
        // it.
        EXPECT_EQ(vqap()->PaletteArea, 1016) << c.what;
        // The size is cut to a multiple of 4 before the 12 are added: 4100 gives 4112, 8200 gives
        // 8212 and 2052 gives 2064.
        EXPECT_EQ(vqap()->CodebookArea, (c.codebook & ~3) + 12) << c.what;
        // The handle and every block, nothing else.
        EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes()) << c.what;
        EXPECT_TRUE(vqap()->BufferBits & VQABUFB_CODEBOOK);
        EXPECT_TRUE(vqap()->BufferBits & VQABUFB_POINTERS);
        close();
    }
    // A largest compressed codebook above the codebook size.
    VqaHeader h;
    // One byte more than the 4100 of a mode 0 codebook is refused; exactly 4100 is accepted.
    h.max_cbfz = 4101;
    EXPECT_EQ(open(movie(h).bytes()), VQAERR_NOMEM);
    h.max_cbfz = 4100;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    EXPECT_EQ(vqap()->CodebookArea, 4100 + 12);
    close();
}

TEST_F(VqaOpen, LargestCompressedCodebookAboveTheSize) {
    VqaHeader h;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    // The buffers of the open must go first. AllocBuffers makes a full new set, and the old blocks
    // would otherwise have no owner left to free them.
    FreeBuffers(vqap());
    vqap()->Header.MaxCBFZSize = 4101;
    // Called directly, AllocBuffers answers VQAERR_OPEN for the same 4101 that VQA_Open reports as
    // VQAERR_NOMEM in the test before: the open gives its own code for a failure here.
    EXPECT_EQ(AllocBuffers(vqap()), VQAERR_OPEN);
    EXPECT_EQ(vqap()->CodebookBuffer, nullptr);
    vqap()->Header.MaxCBFZSize = 1000;
    EXPECT_EQ(AllocBuffers(vqap()), VQAERR_NONE);
    // With a compressed size in the header the area follows it, even when it is smaller than the
    // codebook: 1000 + 12, not 4100 + 12.
    EXPECT_EQ(vqap()->CodebookArea, 1000 + 12);
    close();
}

namespace {

// Counts the nodes of a circular list and checks each back link on the way. The head must not be
// null; a node linked to itself counts as 1. The limit of 1000 ends the walk if the links do not
// lead back to the head.
int ring_length(_VQACodebookNode* head) {
    int n = 0;
    _VQACodebookNode* node = head;
    do {
        EXPECT_EQ(node->Next->Prev, node);
        node = node->Next;
        ++n;
    } while (node != head && n < 1000);
    return n;
}

} // namespace

TEST_F(VqaOpen, CodebookBufferCounts) {
    struct Case {
        const char* what;
        int frame_buffers;
        uint8_t group;
        uint16_t frames;
        bool loops_on;
        std::vector<std::pair<uint16_t, uint16_t>> loops;
        std::vector<std::pair<uint16_t, uint32_t>> groups; // CIND, with group 0
        int want;
    };
    // Fourteen frame buffers over groups of 4 need 3 + 1 + 2 = 6 codebooks. With loops on, one is
    // added for each end of a loop that is not on a group's first frame: 2-7 adds two and gives 8,
    // 4-8 adds none. Without a loop table both are assumed, so 5 becomes 7 in the second row. A
    // single group over the whole movie needs one codebook.
    const Case cases[] = {
        {"6, group 2, loops off", 6, 2, 20, false, {}, {}, 5},
        {"loops on, no loop table", 6, 2, 20, true, {}, {}, 7},
        {"group equal to the frames", 6, 20, 20, false, {}, {}, 1},
        {"one frame buffer", 1, 2, 20, false, {}, {}, 2},
        {"14, group 4, loop 2-7", 14, 4, 20, true, {{2, 7}}, {}, 8},
        {"14, group 4, loop 4-8", 14, 4, 20, true, {{4, 8}}, {}, 6},
        {"loop table, loops off", 14, 4, 20, false, {{2, 7}}, {}, 3 + 1 + 2},
        // With CIND groups the largest CINH group (4) is the group size.
        {"CIND, start on a group", 14, 0, 20, true, {{4, 9}}, {{0, 0}, {4, 0}, {8, 0}}, 3 + 1 + 1 + 2},
        {"CIND, both on groups", 14, 0, 20, true, {{4, 8}}, {{0, 0}, {4, 0}, {8, 0}}, 3 + 1 + 2},
        {"CIND, neither", 14, 0, 20, true, {{5, 9}}, {{0, 0}, {4, 0}, {8, 0}}, 3 + 2 + 1 + 2},
    };
    for (const Case& c : cases) {
        VqaHeader h;
        h.frames = c.frames;
        h.group = c.group;
        VqaWriter w(h);
        w.vqhd();
        // These rows have group size 0 in the header, so the group starts come from the table and
        // not from a division.
        if (!c.groups.empty()) w.chunk("CINF", tv2test::vqa_cinf(uint16_t(c.groups.size()), 4, c.groups));
        if (!c.loops.empty()) w.chunk("LINF", tv2test::vqa_linf(1, c.loops));
        for (int i = 0; i < c.frames; ++i) w.plain_frame();
        config.FrameBuffers = c.frame_buffers;
        // 0 asks the library to work out the number; any earlier value has to be cleared because
        // the configuration is shared by all the rows.
        config.CodebookBuffers = 0;
        config.PlayOptions = c.loops_on ? uint32_t(VQAOPTB_LOOPS) : 0u;
        ASSERT_EQ(open(w.bytes()), VQAERR_NONE) << c.what;
        EXPECT_EQ(vqap()->Config.CodebookBuffers, c.want) << c.what;
        EXPECT_EQ(ring_length(vqap()->CodebookHead), c.want) << c.what;
        // None of these movies brings a codebook in its frames, so both positions are still at the
        // head after the frames are loaded.
        EXPECT_EQ(vqap()->CodebookFill, vqap()->CodebookHead);
        EXPECT_EQ(vqap()->CodebookCurrent, vqap()->CodebookHead);
        close();
    }
    // A count given is kept.
    config.FrameBuffers = 14;
    config.CodebookBuffers = 3;
    ASSERT_EQ(open(movie(VqaHeader{}).bytes()), VQAERR_NONE);
    EXPECT_EQ(ring_length(vqap()->CodebookHead), 3);
    close();
}

TEST_F(VqaOpen, FrameRingAndCustomChunkRings) {
    VqaHeader h;
    h.frames = 20;
    VqaWriter w(h);
    // Type "AAAA" every 4 frames, "BBBB" with distance 0 (ignored); a loop 10-19 whose first
    // "AAAA" comes 2 frames in and last 1 frame before its end: 2 + 1 + 1 < 5 asks one slot more.
    w.vqhd()
        .chunk("LINF", tv2test::vqa_linf(1, {{10, 19}}))
        .chunk("MFCI", tv2test::vqa_mfci({{0, "AAAA"}, {4, "AAAA"}, {12, "AAAA"}, {18, "AAAA"}, {25, "AAAA"}},
                                         {{"AAAA", 5, 301}, {"BBBB", 0, 10}}))
        .chunk("MSCI", tv2test::vqa_msci({{"CCCC", 7}}));
    for (int i = 0; i < 20; ++i) w.plain_frame();
    config.FrameBuffers = 6;
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    // The frame ring.
    int n = 0;
    // Walks the ring once, with a limit of 100 nodes in case the links do not close.
    _VQAFrameNode* node = vqap()->Drawer.FirstNode;
    do {
        EXPECT_EQ(node->Next->Prev, node);
        // Primed: the six buffers hold frames 0 to 5 in turn, their pointers packed.
        EXPECT_EQ(node->Flags, VQAFRMB_LOADED | VQAFRMB_PTRCOMP);
        EXPECT_EQ(node->FrameNum, n);
        // Node, pointers and palette share one block: the pointers begin right after the node and
        // the palette 4 bytes past the pointer area. Freeing the node therefore frees all three.
        EXPECT_EQ(node->Pointers, reinterpret_cast<uint8_t*>(node + 1));
        EXPECT_EQ(node->Palette, node->Pointers + vqap()->PointerArea + 4);
        node = node->Next;
        ++n;
    } while (node != vqap()->Drawer.FirstNode && n < 100);
    EXPECT_EQ(n, 6);
    // Six loads into six nodes bring the load position round to the first node, which is also the
    // next one to draw.
    EXPECT_EQ(vqap()->LoadNode, vqap()->Drawer.FirstNode);
    EXPECT_EQ(vqap()->Drawer.DrawNode, vqap()->Drawer.FirstNode);
    ASSERT_NE(vqap()->MFCRings, nullptr);
    // Six buffers with an occurrence every 5 frames need (6 - 1) / 5 + 1 = 2 slots. The loop adds
    // one: from frame 18 through the end at 19 and back to 12 is only 4 frames, closer than the
    // distance of 5.
    EXPECT_EQ(vqap()->MFCRings[0].SlotCount, (6u - 1) / 5 + 1 + 1);
    // The largest chunk is 301 bytes and is rounded up to even, so that the slots, cut from one
    // block, lie 302 bytes apart.
    EXPECT_EQ(vqap()->MFCRings[0].SlotBytes, 302u);
    EXPECT_EQ(vqap()->MFCRings[0].Slots[1].Data, vqap()->MFCRings[0].Slots[0].Data + 302);
    // -1 marks a slot that holds no frame's chunk yet; 0 would be a valid frame.
    EXPECT_EQ(vqap()->MFCRings[0].Slots[0].Frame, -1);
    EXPECT_EQ(vqap()->MFCRings[1].SlotCount, 0u);
    ASSERT_NE(vqap()->MSCRings, nullptr);
    // A type from MSCI has no distance to reckon with, so it gets one slot for each frame buffer.
    // Its 7 bytes are rounded up to 8.
    EXPECT_EQ(vqap()->MSCRings[0].SlotCount, 6u);
    EXPECT_EQ(vqap()->MSCRings[0].SlotBytes, 8u);
    EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes());
    close();

    // Loops that need no slot more: the occurrence on the loop's first frame (K = 0).
    VqaWriter v(h);
    v.vqhd()
        .chunk("LINF", tv2test::vqa_linf(1, {{12, 19}}))
        .chunk("MFCI", tv2test::vqa_mfci({{12, "AAAA"}, {18, "AAAA"}}, {{"AAAA", 5, 4}}));
    for (int i = 0; i < 20; ++i) v.plain_frame();
    ASSERT_EQ(open(v.bytes()), VQAERR_NONE);
    // From 18 back to 12 is 0 + 1 + 1 = 2 frames, also under 5, yet the count stays at (6 - 1) / 5
    // + 1 = 2 because the occurrence lies on the loop's first frame.
    EXPECT_EQ(vqap()->MFCRings[0].SlotCount, 2u);
    close();
}

TEST_F(VqaOpen, LoopCache) {
    VqaHeader h;
    h.frames = 20;
    VqaWriter w(h);
    w.vqhd().chunk("LINF", tv2test::vqa_linf(1, {{0, 9}, {10, 19}}));
    // With the 8 bytes of chunk head the first ten frames take 18 bytes each and the last ten 38,
    // so the second loop is the larger although both have ten frames.
    for (int i = 0; i < 20; ++i) w.frame({tv2test::vqa_chunk("VPTZ", Bytes(i < 10 ? 10 : 30, 1))});
    const Bytes bytes = w.bytes();
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    // An index entry holds half the file offset in its low 28 bits and flags above them. The flags
    // must be masked off before doubling.
    const int64_t first = int64_t(vqap()->FrameIndex[0] & 0x0FFFFFFF) * 2;
    const int64_t tenth = int64_t(vqap()->FrameIndex[10] & 0x0FFFFFFF) * 2;
    EXPECT_EQ(tenth - first, 10 * 18);
    // The second loop ends with the movie, so its end is the file length passed in: ten frames of
    // 38 bytes, 380 in all.
    EXPECT_EQ(VQA_LargestLoop(vqap(), int64_t(bytes.size())), int64_t(bytes.size()) - tenth);
    // Without a length the loop can be measured only to the start of its last frame, nine frames
    // of 38 bytes or 342, which still exceeds the first loop.
    EXPECT_EQ(VQA_LargestLoop(vqap(), 0), int64_t(vqap()->FrameIndex[19] & 0x0FFFFFFF) * 2 - tenth);
    EXPECT_EQ(vqap()->CacheData, nullptr);
    close();

    // Kept in memory with loops and bit 8: the largest loop, capped by the free memory.
    config.PlayOptions = VQAOPTB_LOOPS | VQAOPTB_LOOPCACHE;
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(vqap()->CacheSize, int64_t(bytes.size()) - tenth);
    EXPECT_TRUE(vqap()->BufferBits & VQABUFB_LOOPCACHE);
    // The memory is reserved at open but holds no loop yet.
    EXPECT_EQ(vqap()->CacheLoop, -1);
    EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes());
    close();
    // The hook reports 100 bytes free, less than the loop's 380, so the cache shrinks to fit and
    // the open still succeeds.
    recorder.free_memory = 100;
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(vqap()->CacheSize, 100);
    close();
    // No free memory means no cache and no error, in contrast to the refusal below.
    recorder.free_memory = 0;
    ASSERT_EQ(open(bytes), VQAERR_NONE);
    EXPECT_EQ(vqap()->CacheData, nullptr);
    EXPECT_FALSE(vqap()->BufferBits & VQABUFB_LOOPCACHE);
    close();
    recorder.free_memory = -1;
    // Once the library has decided on a cache of this size, a refused block fails the whole open.
    recorder.refuse_size = int(bytes.size()) - int(tenth);
    EXPECT_EQ(open(bytes), VQAERR_NOMEM);
}

TEST_F(VqaOpen, Drawers) {
    struct Case {
        const char* what;
        uint8_t block_height, mode;
        bool transparent;
        uint32_t draw;
        // UnVQ_Nop marks a step with nothing to draw, so neither pointer is null.
        UnVQFunc first, second;
    };
    // In mode 0 the second drawer exists for transparent movies, and there the half and key
    // options change the second drawer while the first stays the plain one. Key wins over half,
    // and without transparency key has no effect. Modes 1 and 4 ignore the draw options. A
    // combination with no drawer still opens and gets UnVQ_Nop twice.
    const Case cases[] = {
        {"4x4 mode 0", 4, 0, false, 0, UnVQ1_C0_4x4, UnVQ_Nop},
        {"4x4 mode 0 half", 4, 0, false, VQACFGB_HALF, UnVQ1_C0_4x4_HALF, UnVQ_Nop},
        {"4x4 mode 0 transparent", 4, 0, true, 0, UnVQ1_C0_4x4, UnVQ2_C0_4x4_TRANS},
        {"4x4 mode 0 transparent half", 4, 0, true, VQACFGB_HALF, UnVQ1_C0_4x4, UnVQ2_C0_4x4_TRANS_HALF},
        {"4x4 mode 0 transparent key", 4, 0, true, VQACFGB_KEY, UnVQ1_C0_4x4, UnVQ2_C0_4x4_KEY},
        {"4x4 mode 0 transparent key half", 4, 0, true, VQACFGB_KEY | VQACFGB_HALF, UnVQ1_C0_4x4,
         UnVQ2_C0_4x4_KEY},
        {"4x4 mode 0 key alone", 4, 0, false, VQACFGB_KEY, UnVQ1_C0_4x4, UnVQ_Nop},
        {"4x4 mode 1", 4, 1, false, 0, UnVQ1_C1_4x4, UnVQ2_C1_4x4},
        {"4x4 mode 4", 4, 4, true, VQACFGB_HALF, UnVQ1_C4_4x4, UnVQ2_C4_4x4},
        {"4x2 mode 0", 2, 0, false, 0, UnVQ1_C0_4x2, UnVQ_Nop},
        {"4x2 mode 0 transparent", 2, 0, true, 0, UnVQ1_C0_4x2, UnVQ2_C0_4x2_TRANS},
        {"4x2 mode 0 transparent key", 2, 0, true, VQACFGB_KEY, UnVQ1_C0_4x2, UnVQ2_C0_4x2_KEY},
        {"4x2 mode 4", 2, 4, false, 0, UnVQ1_C4_4x2, UnVQ2_C4_4x2},
        {"4x2 mode 1", 2, 1, false, 0, UnVQ_Nop, UnVQ_Nop},
        {"4x3", 3, 0, false, 0, UnVQ_Nop, UnVQ_Nop},
        {"4x4 mode 2", 4, 2, false, 0, UnVQ_Nop, UnVQ_Nop},
    };
    for (const Case& c : cases) {
        // Buffered drawing changes how a frame is drawn and shown but must not change the choice
        // of block drawers, so each row is run both ways.
        for (uint32_t buffered : {0u, uint32_t(VQACFGB_BUFFER)}) {
            VqaHeader h;
            h.block_height = c.block_height;
            h.colour_mode = c.mode;
            h.flags = c.transparent ? VQAHDB_TRANSPARENT : 0;
            config.DrawOptions = c.draw | buffered;
            ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE) << c.what;
            EXPECT_EQ(vqap()->UnVQ1, c.first) << c.what;
            EXPECT_EQ(vqap()->UnVQ2, c.second) << c.what;
            EXPECT_EQ(vqap()->DrawFrame, buffered ? DrawFrame_MCGABuf : DrawFrame_MCGA) << c.what;
            EXPECT_EQ(vqap()->PageFlip, buffered ? PageFlip_MCGABuf : PageFlip_MCGA) << c.what;
            EXPECT_EQ(vqap()->Drawer.BlocksPerRow, 80) << c.what;
            // Whole blocks only: 200 / 3 gives 66 rows for the 4x3 case, and 80 x 66 = 5280
            // blocks.
            EXPECT_EQ(vqap()->Drawer.BlocksPerColumn, 200 / c.block_height) << c.what;
            EXPECT_EQ(vqap()->Drawer.BlockCount, 80 * (200 / c.block_height)) << c.what;
            close();
        }
    }
    config.DrawOptions = 0;
    ASSERT_EQ(open(movie(VqaHeader{}).bytes()), VQAERR_NONE);
    // Null is replaced by UnVQ_Nop, so the drawing code has a function to call whatever was
    // passed.
    EXPECT_EQ(VQA_SetUnVQ(handle, nullptr, nullptr), VQAERR_NONE);
    EXPECT_EQ(vqap()->UnVQ1, UnVQ_Nop);
    EXPECT_EQ(vqap()->UnVQ2, UnVQ_Nop);
    VQA_SetUnVQ(handle, UnVQ1_C4_4x4, nullptr);
    EXPECT_EQ(vqap()->UnVQ1, UnVQ1_C4_4x4);
    EXPECT_EQ(vqap()->UnVQ2, UnVQ_Nop);
    EXPECT_EQ(PageFlip_Nop(handle), VQAERR_NONE);
    close();
}

TEST_F(VqaOpen, DrawBufferPlacement) {
    struct Case {
        const char* what;
        uint32_t draw;
        uint8_t mode;
        // Width and height are the target's, with 0 standing for the image's own size; x and y are
        // the position the caller asks for.
        int width, height, x, y;
        int result, want_x, want_y;
    };
    // The image is 320x200, or 160x100 at half size. Centred: (640 - 320) / 2 = 160 and (480 -
    // 200) / 2 = 140. Both coordinates must be negative for centring; one alone is an error.
    // Option 0x20 measures from the right and bottom edges, 640 - 10 = 630, and 0x30 from the
    // bottom alone. Half size also halves a given position, 11 to 5. Modes 1 and 4 double x and y.
    // A 300 wide target would put the centred image at -10, so it is refused.
    const Case cases[] = {
        {"centred", 0, 0, 640, 480, -1, -1, VQAERR_NONE, 160, 140},
        {"centred half", VQACFGB_HALF, 0, 640, 480, -1, -5, VQAERR_NONE, 240, 190},
        {"header position", VQACFGB_POSITION, 0, 640, 480, -1, -1, VQAERR_NONE, 33, 21},
        {"header position half", VQACFGB_POSITION | VQACFGB_HALF, 0, 640, 480, -1, -1, VQAERR_NONE, 16, 10},
        {"top left", 0, 0, 640, 480, 10, 20, VQAERR_NONE, 10, 20},
        {"top left 0x10", 0x10, 0, 640, 480, 10, 20, VQAERR_NONE, 10, 20},
        {"half explicit", VQACFGB_HALF, 0, 640, 480, 11, 21, VQAERR_NONE, 5, 10},
        {"bottom right", 0x20, 0, 640, 480, 10, 20, VQAERR_NONE, 630, 460},
        {"bottom", 0x30, 0, 640, 480, 10, 20, VQAERR_NONE, 10, 460},
        {"x -1 alone", 0, 0, 640, 480, -1, 0, VQAERR_POSITION, 0, 0},
        {"y -1 alone", 0, 0, 640, 480, 0, -1, VQAERR_POSITION, 0, 0},
        {"x at the width", 0, 0, 640, 480, 640, 0, VQAERR_POSITION, 0, 0},
        {"y at the height", 0, 0, 640, 480, 0, 480, VQAERR_POSITION, 0, 0},
        {"right edge past", 0x20, 0, 640, 480, 641, 0, VQAERR_POSITION, 0, 0},
        {"narrower target centred", 0, 0, 300, 480, -1, -1, VQAERR_POSITION, 0, 0},
        {"image size", 0, 0, 0, 0, 5, 6, VQAERR_NONE, 5, 6},
        {"mode 4 doubled", 0, 4, 640, 480, 10, 20, VQAERR_NONE, 20, 40},
        {"mode 1 centred", 0, 1, 640, 480, -1, -1, VQAERR_NONE, 320, 280},
    };
    for (const Case& c : cases) {
        VqaHeader h;
        h.x = 33;
        h.y = 21;
        h.colour_mode = c.mode;
        config.DrawOptions = c.draw;
        ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE) << c.what;
        // Four bytes are enough because placing the image stores the address and draws nothing.
        uint8_t target[4];
        EXPECT_EQ(VQA_Set_DrawBuffer(handle, target, c.width, c.height, c.x, c.y), c.result) << c.what;
        if (c.result == VQAERR_NONE) {
            const int width = c.width != 0 ? c.width : 320;
            EXPECT_EQ(vqap()->Drawer.ImageX, c.want_x) << c.what;
            EXPECT_EQ(vqap()->Drawer.ImageY, c.want_y) << c.what;
            // With y and x already doubled for modes 1 and 4 this is an offset in bytes: for 10,
            // 20 in mode 4 it is 40 x 640 + 20 = 25620.
            EXPECT_EQ(vqap()->Drawer.ImageOffset, c.want_y * width + c.want_x) << c.what;
            EXPECT_EQ(vqap()->Drawer.TargetWidth, width) << c.what;
            EXPECT_EQ(vqap()->Drawer.TargetHeight, c.height != 0 ? c.height : 200) << c.what;
            EXPECT_EQ(vqap()->Drawer.Target, target);
            EXPECT_EQ(handle->Target, target);
            EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_TARGETSET);
        } else {
            // A refused position must leave the handle without a target, so nothing can be drawn
            // through half-set values.
            EXPECT_EQ(vqap()->Drawer.Target, nullptr) << c.what;
            EXPECT_FALSE(vqap()->PlayState & VQAPLAYB_TARGETSET) << c.what;
        }
        close();
    }
}

TEST_F(VqaOpen, ConfiguredBuffer) {
    VqaHeader h;
    h.x = 8;
    h.y = 4;
    h.colour_mode = 4;
    // Buffered without a target: the library's own, of the image size and its header position.
    config.DrawOptions = VQACFGB_BUFFER | VQACFGB_POSITION;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    // Taken after the open, so the difference is the target alone.
    const int64_t before = recorder.live_bytes();
    EXPECT_EQ(VQA_Configure_Buffer(vqap()), VQAERR_NONE);
    // The header position is room added to the image: 8 + 320 = 328 wide and 4 + 200 = 204 high,
    // two bytes a pixel in mode 4.
    EXPECT_EQ(recorder.live_bytes() - before, int64_t(328) * 204 * 2);
    EXPECT_TRUE(vqap()->PlayState & VQAPLAYB_OWNTARGET);
    EXPECT_EQ(vqap()->Drawer.Target, vqap()->OwnTarget);
    EXPECT_EQ(vqap()->Drawer.ImageX, 16);
    // The row 4 and column 8 are doubled for two-byte pixels, so the image starts 8 x 328 + 16 =
    // 2640 bytes in.
    EXPECT_EQ(vqap()->Drawer.ImageOffset, 8 * 328 + 16);
    close(); // frees the library's target as well

    // Unbuffered without a target.
    config.DrawOptions = 0;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    EXPECT_EQ(VQA_Configure_Buffer(vqap()), VQAERR_NOBUFFER);
    close();
    // A refused target.
    config.DrawOptions = VQACFGB_BUFFER;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    // Set after the open so that it can meet only the target. Without the position option its size
    // is the bare image, two bytes a pixel.
    recorder.refuse_size = 320 * 200 * 2;
    EXPECT_EQ(VQA_Configure_Buffer(vqap()), VQAERR_NOMEM);
    close();
    // The caller's target, placed at the configured position.
    std::vector<uint8_t> target(640 * 480 * 2);
    config.TargetBuffer = target.data();
    config.TargetWidth = 640;
    config.TargetHeight = 480;
    ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE);
    EXPECT_EQ(VQA_Configure_Buffer(vqap()), VQAERR_NONE);
    EXPECT_FALSE(vqap()->PlayState & VQAPLAYB_OWNTARGET);
    EXPECT_EQ(handle->Target, target.data());
    // The centred column (640 - 320) / 2 = 160, doubled for mode 4.
    EXPECT_EQ(vqap()->Drawer.ImageX, 320);
    close();
}

TEST_F(VqaOpen, Clock) {
    ASSERT_EQ(open(movie(VqaHeader{}).bytes()), VQAERR_NONE);
    // Makes the present moment read 120, at tick 0. Time then runs on from there: 500 ticks add
    // 500 x 60 / 1000 = 30.
    VQA_SetTimer(vqap(), 120);
    EXPECT_EQ(VQA_GetTime(vqap()), 120u);
    vq_ticks = 500;
    EXPECT_EQ(VQA_GetTime(vqap()), 150u);
    EXPECT_EQ(VQA_GetMovieTime(handle), 150u);
    VQA_StepTimer(vqap(), -30);
    EXPECT_EQ(VQA_GetTime(vqap()), 120u);
    // Past 2^32 / 60 ticks the product wraps as 32-bit unsigned arithmetic does.
    vq_ticks = 0x05000000;
    // The starting point is taken from a product that has already wrapped. Because the reading
    // wraps in the same way, the difference over the next 1000 ticks is still 60.
    VQA_SetTimer(vqap(), 0);
    vq_ticks = 0x05000000 + 1000;
    EXPECT_EQ(VQA_GetTime(vqap()), 60u);
    vq_ticks = 0;
    VQA_SetTimer(vqap(), 0);
    vq_ticks = 71582788; // 60 times this still fits 32 bits
    // 71582788 x 60 = 4294967280, just under 2^32, and divided by 1000 gives 4294967. One tick
    // more makes the product wrap to 44, which divides to 0.
    EXPECT_EQ(VQA_GetTime(vqap()), 4294967u);
    vq_ticks = 71582789;
    EXPECT_EQ(VQA_GetTime(vqap()), 0u);
    close();
}

TEST_F(VqaOpen, StopFrameAndQueries) {
    VqaHeader h;
    h.x = 7;
    h.y = 9;
    h.block_height = 2;
    h.colour_mode = 4;
    ASSERT_EQ(open(movie(h, 10).bytes()), VQAERR_NONE);
    // The valid stops for ten frames are 1 to 10. Anything outside answers VQAERR_NONE and leaves
    // the stop at 9, while an accepted one answers with the stop it replaces.
    EXPECT_EQ(VQA_SetStop(handle, 0), VQAERR_NONE);
    EXPECT_EQ(VQA_SetStop(handle, 11), VQAERR_NONE);
    EXPECT_EQ(vqap()->StopFrame, 9);
    EXPECT_EQ(VQA_SetStop(handle, 10), 9);
    EXPECT_EQ(vqap()->StopFrame, 10);
    EXPECT_EQ(VQA_SetStop(handle, 5), 10);
    int a = 0, b = 0, m = 0;
    EXPECT_EQ(VQA_GetBlockInfo(handle, &a, &b, &m), VQAERR_NONE);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(VQA_GetXYPos(handle, &a, &b), VQAERR_NONE);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(VQA_GetClipping(handle, &a, &b), VQAERR_NONE);
    // No CLIP chunk was given, so the clipping size is that of the image.
    EXPECT_EQ(a, 320);
    EXPECT_EQ(b, 200);
    vqap()->Drawer.LastFrame = 4;
    EXPECT_EQ(VQA_ResetLastFrameNum(vqap()), VQAERR_NONE);
    EXPECT_EQ(vqap()->Drawer.LastFrame, -1);
    EXPECT_STREQ(VQA_Version(), "5.0");
#if TV2_EDITION_QM
    EXPECT_STREQ(VQA_IDString(), "VQA playback 5.0 (Oct 30 2001 17:30:47)");
#else
    EXPECT_STREQ(VQA_IDString(), "VQA playback 5.0 (Jun  6 2001 16:25:28)");
#endif
    close();
}

TEST_F(VqaOpen, ResetRegisters) {
    ASSERT_EQ(open(movie(VqaHeader{}, 12).bytes()), VQAERR_NONE);
    // Values unlike those of a fresh handle, so that each check below shows the reset at work and
    // not what the open left behind.
    vqap()->FramesLoaded = 5;
    vqap()->PlayState = 0xFF;
    vqap()->LoopIndex = 3;
    vqap()->SoundBits = 0xFFFFFFFF;
    vqap()->LastPassValue = 7;
    VQA_Reset(handle);
    EXPECT_EQ(vqap()->FramesLoaded, 0);
    EXPECT_EQ(vqap()->PlayState, 0u);
    EXPECT_EQ(vqap()->StopFrame, 11);
    EXPECT_EQ(vqap()->LoopEnd, 11);
    EXPECT_EQ(vqap()->DrawLoopEnd, 11);
    EXPECT_EQ(vqap()->LoopIndex, -1);
    EXPECT_EQ(vqap()->LoopStart, -1);
    EXPECT_EQ(vqap()->SwitchLoopStart, -1);
    EXPECT_EQ(vqap()->LoopRepeats, 0);
    // The reset clears bits 7 to 10 of the sound state and keeps the rest, so an opened sound
    // stays known as opened.
    EXPECT_EQ(vqap()->SoundBits, ~0x780u);
    EXPECT_EQ(vqap()->LastPassValue, -1);
    EXPECT_EQ(vqap()->FirstQueued, -1);
    EXPECT_EQ(vqap()->CacheLoop, -1);
    close();
}

TEST_F(VqaOpen, CloseFreesEverythingAndClosesTheStreamOnce) {
    VqaHeader h;
    h.frames = 20;
    VqaWriter w(h);
    // Brings in each optional table and ring, and with the cache and the buffered target below, as
    // many separately allocated blocks as these tests can ask for.
    w.vqhd()
        .chunk("CINF", tv2test::vqa_cinf(2, 4, {{0, 1}, {4, 1}}))
        .chunk("PINF", tv2test::vqa_pinf({0, 3}))
        .chunk("LINF", tv2test::vqa_linf(1, {{0, 9}}))
        .chunk("MFCI", tv2test::vqa_mfci({{0, "AAAA"}}, {{"AAAA", 2, 9}}))
        .chunk("MSCI", tv2test::vqa_msci({{"CCCC", 7}}));
    for (int i = 0; i < 20; ++i) w.plain_frame();
    config.PlayOptions = VQAOPTB_LOOPS | VQAOPTB_LOOPCACHE;
    config.DrawOptions = VQACFGB_BUFFER;
    ASSERT_EQ(open(w.bytes()), VQAERR_NONE);
    EXPECT_EQ(VQA_Configure_Buffer(vqap()), VQAERR_NONE);
    EXPECT_GT(recorder.live.size(), 10u);
    // Measured after VQA_Configure_Buffer, so the library's own target has to be in the total as
    // well.
    EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes());
    EXPECT_EQ(stream.opens, 1);
    close();
    EXPECT_TRUE(recorder.live.empty());
    EXPECT_EQ(stream.closes, 1);
}

TEST_F(VqaOpen, DefaultHooksOnAFile) {
    tv2test::TempDir dir;
    // The edition and the process number keep test programs that run at the same time from sharing
    // a file.
    const std::string path = dir.file(std::string("movie_") + (TV2_EDITION_QM ? "qm" : "tv2") + "_" +
                                      std::to_string(getpid()) + ".vqa");
    const Bytes bytes = movie(VqaHeader{}).bytes();
    dir.write(path.substr(dir.path().size() + 1), bytes);
    // Null hooks select the library's own disk and memory handlers. The recorder sees nothing of
    // this test, so its balance is checked by the other tests.
    config.StreamHook = nullptr;
    config.MemoryHook = nullptr;
    ASSERT_EQ(VQA_Open(path.c_str(), &config, &handle), VQAERR_NONE);
    int length = 0;
    EXPECT_EQ(Disk_VQA_Stream_Handler(handle, VQACMD_LENGTH, &length, 0), 0);
    EXPECT_EQ(length, int(bytes.size()));
    // A seek to the very end is allowed; one byte past it is not.
    EXPECT_EQ(Disk_VQA_Stream_Handler(handle, VQACMD_SEEKCHECK, nullptr, length), 0);
    EXPECT_NE(Disk_VQA_Stream_Handler(handle, VQACMD_SEEKCHECK, nullptr, length + 1), 0);
    EXPECT_EQ(Disk_VQA_Stream_Handler(handle, VQACMD_WRITE, nullptr, 0), 1);
    // An unknown command is answered with 0, like a success, whereas a write gives 1.
    EXPECT_EQ(Disk_VQA_Stream_Handler(handle, 99, nullptr, 0), 0);
    int free_memory = 0;
    // The default handler reports no limit, the same -1 the recorder gives by default. The
    // variable starts at 0 to show that it was written.
    VQA_Memory_Handler(handle, VQAMEM_FREESPACE, &free_memory, 0);
    EXPECT_EQ(free_memory, -1);
    VQA_Close(handle);
    handle = nullptr;
    // Missing, and a FIFO, which is not waited on.
    EXPECT_EQ(VQA_Open(dir.file("none.vqa").c_str(), &config, &handle), VQAERR_OPEN);
    // Opening a pipe for reading normally waits until a writer appears, and none comes here. An
    // open that waited would hang the test instead of returning.
    const std::string fifo = dir.file("pipe.vqa");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(VQA_Open(fifo.c_str(), &config, &handle), VQAERR_OPEN);
    // A file cut short through the default hooks.
    dir.write("cut.vqa", vq_cut(bytes, 40));
    EXPECT_EQ(VQA_Open(dir.file("cut.vqa").c_str(), &config, &handle), VQAERR_READ);
}

TEST_F(VqaOpen, SoundBuffersSized) {
    // Sized as the buffers are made at the frame index, on a handle opened without sound.
    struct Case {
        const char* what;
        uint16_t version, rate;
        uint8_t channels, bits, fps;
        int block, ring_size, ring, blocks, staging;
    };
    // Staging is two frames of sound plus 100 bytes: 22050 / 15 = 1470, so 3040. A frame rate of 0
    // counts as 1 and gives 44200. The computed rings agree with one and a half seconds cut to
    // whole blocks: 33075 bytes hold 16 blocks of 2048, or 32768. A given ring size is kept as it
    // is, and 4500 bytes hold 4 blocks of 1000. Version 1 ignores the rate, channels and bits in
    // the header.
    const Case cases[] = {
        {"22050 bytes a second", 2, 22050, 1, 8, 15, 2048, -1, 32768, 16, 3040},
        {"stereo 16-bit", 2, 22050, 2, 16, 15, 8192, -1, 131072, 16, 11860},
        {"version 1 as 22050 mono 8-bit", 1, 44100, 2, 16, 15, 2048, -1, 32768, 16, 3040},
        {"a ring size given", 2, 22050, 1, 8, 10, 1000, 4500, 4500, 4, 4510},
        {"no frame rate", 2, 22050, 1, 8, 0, 2048, -1, 32768, 16, 44200},
    };
    for (const Case& c : cases) {
        VqaHeader h;
        h.version = c.version;
        h.fps = c.fps;
        ASSERT_EQ(open(movie(h).bytes()), VQAERR_NONE) << c.what;
        // The buffers made without sound are dropped, then the header and options are changed in
        // the handle so that AllocBuffers sizes the sound without a hook having to open it.
        FreeBuffers(vqap());
        vqap()->Header.Flags = VQAHDB_AUDIO;
        vqap()->Header.SampleRate = c.rate;
        vqap()->Header.Channels = c.channels;
        vqap()->Header.BitsPerSample = c.bits;
        vqap()->Config.PlayOptions = VQAOPTB_AUDIO;
        vqap()->Config.AudioBlockSize = c.block;
        vqap()->Config.AudioRingSize = c.ring_size;
        ASSERT_EQ(AllocBuffers(vqap()), VQAERR_NONE) << c.what;
        EXPECT_EQ(vqap()->AudioRingSize, c.ring) << c.what;
        EXPECT_EQ(vqap()->BlockCount, c.blocks) << c.what;
        EXPECT_EQ(vqap()->StagingSize, c.staging) << c.what;
        EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes()) << c.what;
        vqap()->Config.PlayOptions = 0; // the close has no sound to close
        close();
    }
    // Rings below one byte, and a ring of the caller's, which is neither counted nor freed.
    for (int ring_size : {0, -1}) {
        // A size of 0 is refused as given. With -1 the size is computed, and the sound at this
        // rate does not fill one block of 16384, so cutting to whole blocks leaves nothing.
        ASSERT_EQ(open(movie(VqaHeader{}).bytes()), VQAERR_NONE);
        FreeBuffers(vqap());
        vqap()->Header.Flags = VQAHDB_AUDIO;
        vqap()->Header.SampleRate = 8000;
        vqap()->Config.PlayOptions = VQAOPTB_AUDIO;
        vqap()->Config.AudioBlockSize = 16384;
        vqap()->Config.AudioRingSize = ring_size;
        EXPECT_EQ(AllocBuffers(vqap()), VQAERR_RINGSIZE) << ring_size;
        // The codebooks must not stay behind when the ring fails, or the handle would hold a
        // partial set.
        EXPECT_EQ(vqap()->CodebookBuffer, nullptr);
        vqap()->Config.PlayOptions = 0;
        close();
    }
    std::vector<uint8_t> ring(32768);
    ASSERT_EQ(open(movie(VqaHeader{}).bytes()), VQAERR_NONE);
    FreeBuffers(vqap());
    vqap()->Header.Flags = VQAHDB_AUDIO;
    vqap()->Config.PlayOptions = VQAOPTB_AUDIO;
    vqap()->Config.AudioRing = ring.data();
    ASSERT_EQ(AllocBuffers(vqap()), VQAERR_NONE);
    // The library uses the caller's memory in place. The vector frees it, so a free through the
    // hook would be reported as an unknown block, and MemoryUsed must leave it out.
    EXPECT_EQ(vqap()->AudioRing, ring.data());
    EXPECT_EQ(handle->MemoryUsed, recorder.live_bytes());
    vqap()->Config.PlayOptions = 0;
    close();
}

TEST_F(VqaOpen, SizesNoMovieCanUse) {
    struct Case {
        const char* what;
        uint8_t block_width, block_height;
        uint16_t entries;
        int want;
    };
    // The first codebook would take 65535 x 255 x 255 = 4261413375 bytes, more than the hook's int
    // can express, so it has to be refused before it becomes a smaller or negative request.
    const Case cases[] = {
        // 65,535 entries of 255 x 255 pixels: a codebook of 4 GiB is refused as out of memory.
        {"a codebook past any memory", 255, 255, 0xFFFF, VQAERR_NOMEM},
        // Blocks of no width or height make no blocks: no pointers, nothing to draw.
        {"block width 0", 0, 4, 256, VQAERR_NONE},
        {"block height 0", 4, 0, 256, VQAERR_NONE},
    };
    for (const Case& c : cases) {
        VqaHeader h;
        h.block_width = c.block_width;
        h.block_height = c.block_height;
        h.entries = c.entries;
        EXPECT_EQ(open(movie(h).bytes()), c.want) << c.what;
        // open() cleared the handle, so it is null for the refused case and there is nothing to
        // inspect or close.
        if (handle != nullptr) {
            // No blocks leave just the 4 extra bytes. The number of blocks must be settled as 0
            // without dividing by the zero width or height.
            EXPECT_EQ(vqap()->PointerSize, 4) << c.what;
            EXPECT_EQ(vqap()->Drawer.BlockCount, 0) << c.what;
            EXPECT_EQ(vqap()->UnVQ1, UnVQ_Nop) << c.what;
            close();
        }
    }
}
