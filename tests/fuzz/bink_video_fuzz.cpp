// Arbitrary Bink video frame data, several frames in a row (so motion reads the previous set) at
// a size from the input's first bytes, each picture then copied out: no read or write may fall
// outside the planes, the bundles or the destination.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fixtures/bink_tables.h"
#include "tests/fixtures/bink_video_writer.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/bink/bink_tables.h"
#include "winport/bink/bink_video.h"
#include "winport/core/paths.h"

namespace {

// Input: width and height (two bytes each, 1 to 640), the number of frames (1 to 4), then the
// frames' bytes in equal parts.
[[maybe_unused]] constexpr size_t header = 5;

std::vector<uint8_t> input_of(int width, int height, const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> s = {uint8_t(width - 1), uint8_t((width - 1) >> 8), uint8_t(height - 1),
                              uint8_t((height - 1) >> 8), uint8_t(frames.size() - 1)};
    // Equal parts: each frame padded with zeros to the longest (bits past a frame's end are 0).
    size_t longest = 0;
    for (const auto& f : frames) longest = std::max(longest, f.size());
    for (auto f : frames) {
        f.resize(longest, 0);
        s.insert(s.end(), f.begin(), f.end());
    }
    return s;
}

tv2test::BinkFramePlan frame_of(tv2test::BinkKind kind, int width, int height, int seed) {
    tv2test::BinkFramePlan plan;
    plan.width = width;
    plan.height = height;
    for (int p = 0; p < 3; ++p) {
        const int bw = tv2test::bink_blocks_across(width, p), bh = tv2test::bink_blocks_down(height, p);
        for (int by = 0; by < bh; ++by) {
            for (int bx = 0; bx < bw; ++bx) {
                tv2test::BinkBlock b;
                const int n = (bx * 7 + by * 13 + seed) & 0xFF;
                b.kind = kind;
                b.colour = uint8_t(n);
                b.colour1 = uint8_t(255 - n);
                for (int i = 0; i < 8; ++i) b.rows[i] = uint8_t(n * (i + 1));
                for (int i = 0; i < 64; ++i) b.raw[i] = uint8_t(n + i * 3);
                b.pattern = n & 15;
                for (int i = 0; i < 64; i += 8)
                    b.runs.push_back(
                        {8, (i & 8) != 0, std::vector<uint8_t>((i & 8) ? 1 : 8, uint8_t(n + i))});
                b.dx = bx > 0 ? -((n % 8)) : (n % 8);
                b.dy = by > 0 ? -((n / 8) % 8) : (n / 8) % 8;
                b.dc = kind == tv2test::BinkKind::intra ? n * 4 : n - 128;
                b.q = n & 15;
                b.coefficients[1 + n % 63] = n - 100;
                b.coefficients[5] = 3;
                b.residue[n % 64] = (n & 1) ? 7 : -9;
                if (kind == tv2test::BinkKind::scaled) {
                    b.sub = tv2test::BinkKind(3 + 3 * (n % 3)); // run, fill or raw, or intra
                    if (n % 4 == 0) {
                        b.sub = tv2test::BinkKind::intra;
                        b.dc = n * 4;
                    }
                    if ((bx & 1) || (by & 1)) b = tv2test::BinkBlock{};
                }
                plan.planes[p].blocks.push_back(b);
            }
        }
    }
    return plan;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool loaded = [] {
        tv2test::prefer_memory_folders();
        static tv2test::TempDir dir;
        dir.write("BINKW32.DLL", tv2test::bink_library_image(tv2test::bink_table_set(),
                                                             tv2test::bink_layout_at(100, 20000)));
        tv2port::set_data_dir(dir.path().c_str());
        return tv2port::bink::load_tables();
    }();
    if (!loaded) std::abort();
    if (size < header) return 0;
    const int width = int((data[0] | data[1] << 8) % 640) + 1;
    const int height = int((data[2] | data[3] << 8) % 640) + 1;
    const size_t frames = size_t(data[4] % 4) + 1;
    std::unique_ptr<tv2port::BinkVideo> video = tv2port::bink_video_open(width, height);
    if (!video) std::abort();
    const size_t part = (size - header) / frames;
    std::vector<uint16_t> picture(size_t(width) * size_t(height));
    for (size_t f = 0; f < frames; ++f) {
        // A copy of its own, so that the sanitizer sees every read past it.
        std::vector<uint8_t> bytes(data + header + f * part, data + header + (f + 1) * part);
        tv2port::bink_video_decode(video.get(), bytes.empty() ? nullptr : bytes.data(), bytes.size());
        tv2port::bink_video_copy_565(video.get(), reinterpret_cast<uint8_t*>(picture.data()), width * 2,
                                     height, 0, 0);
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::BinkKind;
    const auto& set = tv2test::bink_table_set();
    FuzzSeeds seeds;
    for (BinkKind kind :
         {BinkKind::skip, BinkKind::scaled, BinkKind::motion, BinkKind::run, BinkKind::residue,
          BinkKind::intra, BinkKind::fill, BinkKind::inter, BinkKind::pattern, BinkKind::raw}) {
        for (auto [w, h] : {std::pair{16, 16}, std::pair{40, 24}}) {
            // A raw picture first, then the kind over it.
            seeds.push_back(input_of(w, h,
                                     {tv2test::bink_video_frame(set, frame_of(BinkKind::raw, w, h, 1)),
                                      tv2test::bink_video_frame(set, frame_of(kind, w, h, 2))}));
        }
    }
    tv2test::BinkFramePlan forms = frame_of(BinkKind::fill, 64, 32, 3);
    for (bool& one : forms.one_value) one = false;
    forms.repeats = false;
    for (auto& t : forms.trees) t = {5, tv2test::BinkTreeShape::merged, {}, 2, 9};
    seeds.push_back(input_of(64, 32, {tv2test::bink_video_frame(set, forms)}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const auto& set = tv2test::bink_table_set();
    FuzzGrowths growths;
    // The largest picture of raw blocks, and of the same frame again over it (motion-free skips
    // would read nothing).
    const int side = scale > 1 ? 640 : 400;
    growths.push_back(
        {"sizes: the largest raw picture",
         input_of(side, side,
                  {tv2test::bink_video_frame(set, frame_of(tv2test::BinkKind::raw, side, side, 4))})});
    growths.push_back(
        {"counts: one colour for every block of the largest picture, four times",
         input_of(640, 640,
                  std::vector<std::vector<uint8_t>>(
                      4, tv2test::bink_video_frame(set, frame_of(tv2test::BinkKind::fill, 640, 640, 5))))});
    return growths;
}
