// Arbitrary bytes opened as a movie file with the generated decoder tables loaded: every frame
// done and copied into a 640 x 480 buffer, then a jump back to the first frame.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/bink_writer.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/bink/bink_player.h"
#include "winport/bink/bink_tables.h"
#include "winport/core/paths.h"

namespace {

// Builds a movie 16 pixels high with one sound track; the same flags choose the track's format and
// the shape of its packets, so the two agree.
std::vector<uint8_t> seed_movie(char revision, uint32_t width, uint16_t flags, int frames) {
    tv2test::BinkMoviePlan plan;
    plan.revision = revision;
    plan.width = width;
    plan.height = 16;
    plan.tracks = {{22050, flags}};
    tv2test::BinkAudioFormat f;
    f.dct = (flags & 0x1000) != 0;
    f.version_b = revision == 'b';
    // Only stereo without DCT, outside revision 'b', gets the block of 2048. Flags 0x2000 with 'i'
    // give 2048, while 0x3000 with 'b' gives 1024.
    f.n = !f.dct && (flags & 0x2000) && !f.version_b ? 2048 : 1024;
    // Two channels are written only for DCT stereo; the other stereo form keeps one channel.
    f.channels = f.dct && (flags & 0x2000) ? 2 : 1;
    tv2test::BinkAudioChannel ch;
    ch.head[0] = 3;
    ch.band_quant.assign(25, 10);
    ch.values.assign(size_t(f.n - 2), 0);
    ch.values[30] = 5;
    tv2test::BinkAudioBlock block;
    block.channels.assign(size_t(f.channels), ch);
    for (int i = 0; i < frames; ++i) {
        tv2test::BinkFrameBytes frame;
        // Frames 0, 3, 6 and so on are key frames made of filled blocks. Those between skip every
        // block and so rely on the picture before them, which is why frame 0 has to be a key
        // frame.
        frame.key = i % 3 == 0;
        frame.packets = {tv2test::bink_audio_packet(f, {block})};
        tv2test::BinkFramePlan picture;
        picture.width = int(width);
        picture.height = 16;
        for (int p = 0; p < 3; ++p) {
            tv2test::BinkBlock b;
            b.kind = i % 3 == 0 ? tv2test::BinkKind::fill : tv2test::BinkKind::skip;
            // The colour differs by frame and plane: frame 3, plane 2 gives 122. From frame 7 on
            // it wraps, 280 becoming 24.
            b.colour = uint8_t(40 * i + p);
            picture.planes[p].blocks.assign(
                size_t(tv2test::bink_blocks_across(int(width), p) * tv2test::bink_blocks_down(16, p)), b);
        }
        frame.video = tv2test::bink_video_frame(tv2test::bink_table_set(), picture);
        plan.frames.push_back(frame);
    }
    return tv2test::bink_movie(plan);
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tv2test::TempDir* dir = nullptr;
    // This runs once per process. The library image must be written and the data folder set before
    // the tables are loaded from it.
    static const bool loaded = [] {
        tv2test::prefer_memory_folders();
        dir = new tv2test::TempDir;
        dir->write("BINKW32.DLL", tv2test::bink_library_image(tv2test::bink_table_set(),
                                                              tv2test::bink_layout_at(100, 20000)));
        tv2port::set_data_dir(dir->path().c_str());
        return tv2port::bink::load_tables();
    }();
    // A failure here lies in the setup and not in the input, so it must not pass as a refused
    // movie.
    if (!loaded) std::abort();
    // Each input overwrites the same file, so the folder does not grow over a long run.
    const std::string path = dir->write("movie.bik", std::vector<unsigned char>(data, data + size));
    BinkRecord* r = BinkOpen(path.c_str(), 0);
    if (!r) return 0;
    // Two bytes per pixel make 614400 bytes, with rows of 1280. The buffer is shared by all inputs
    // and is not cleared between them.
    static std::vector<uint8_t> surface(640 * 480 * 2);
    for (uint32_t k = 1; k <= r->frame_count; ++k) {
        BinkWait(r);
        BinkDoFrame(r);
        BinkCopyToBuffer(r, surface.data(), 640 * 2, 480, 0, 0, 10);
        BinkNextFrame(r);
    }
    BinkGoto(r, 1, 0);
    BinkDoFrame(r);
    // The copy now starts at 8, 8, so a picture 640 wide, as in the last seed, would reach column
    // 648, beyond the row's end.
    BinkCopyToBuffer(r, surface.data(), 640 * 2, 480, 8, 8, 0x80000000u | 3);
    BinkClose(r);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    // Together the seeds cover both revisions, DCT and the other transform, mono and stereo, and
    // widths from 16 to 640.
    return {seed_movie('i', 32, 0x1000, 4), seed_movie('b', 48, 0x3000, 5), seed_movie('i', 16, 0x2000, 3),
            seed_movie('b', 640, 0x0000, 2)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // Many frames, each with its packet and a picture.
    return {{"counts: frames of the smallest picture", seed_movie('i', 8, 0x1000, 60 * scale)}};
}

// The decoder's two picture sets of up to 4096 x 4096 come on top of the file's image.
extern const FuzzBound tv2_fuzz_bound = {4.0, size_t{192} << 20};
