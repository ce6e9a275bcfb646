// Reads arbitrary bytes as a frame animation file through a memory file, then walks every frame
// number and a few drawn from the input: every input must load or fail cleanly, and no record may
// read or write outside the page buffer or the frame.
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "movies/animfile.h"
#include "tests/fixtures/anim_writer.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    // A memory file over no bytes allocates a block of its own: keep one byte at least.
    if (bytes.empty()) bytes.push_back(0);
    RAMFileClass file(bytes.data(), int(size));
    AnimFile anim;
    if (!anim.Load(&file)) {
        if (anim.IsLoaded || anim.FrameSurface != nullptr) std::abort();
        return 0;
    }
    // The walk is bounded by the frame count; a huge one is walked at a few numbers only.
    unsigned const frames = unsigned(anim.Get_Frame_Count()) + (anim.Header[26] != 0 ? 1u : 0u);
    unsigned const walked = frames < 600 ? frames : 600;
    for (unsigned n = 0; n <= walked; n++)
        if (anim.Load_Frame(int(n)) == nullptr) std::abort();
    for (size_t i = 0; i + 4 <= size && i < 64; i += 4) {
        unsigned const n = (data[i] | unsigned(data[i + 1]) << 8 | unsigned(data[i + 2]) << 16) % (frames + 2);
        anim.Load_Frame(int(n));
    }
    anim.Load_Frame(-1);
    anim.Reset();
    return 0;
}
#endif

namespace {
fixtures::AnimFrame Banded(int shift) {
    fixtures::AnimFrame frame(64000);
    for (size_t i = 0; i < frame.size(); i++) frame[i] = uint8_t((i / 320 / 4 + i % 320 / 32 + size_t(shift)) % 5);
    return frame;
}
} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<fixtures::AnimFrame> frames{Banded(0), Banded(1), Banded(1), Banded(3)};
    frames[2][100] = 9;
    fixtures::AnimOptions small_pages;
    small_pages.records_per_page = 2;
    fixtures::AnimOptions looped;
    looped.last_frame_flag = 1;
    looped.last_frame_valid = 1;
    return {
        fixtures::anim_file(fixtures::anim_records(frames)),
        fixtures::anim_file(fixtures::anim_records(frames), small_pages),
        fixtures::anim_file(fixtures::anim_records(frames), looped),
    };
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // Many small delta records across many pages, and a frame count far past the records.
    std::vector<fixtures::AnimFrame> frames{Banded(0)};
    for (int i = 1; i < 200 * scale; i++) {
        frames.push_back(frames.back());
        frames.back()[size_t(i * 97 % 64000)] = uint8_t(i);
    }
    fixtures::AnimOptions pages;
    pages.records_per_page = 64;
    fixtures::AnimOptions far;
    far.frames = 0x7FFFFFFF;
    return {
        {"counts: records over many pages", fixtures::anim_file(fixtures::anim_records(frames), pages)},
        {"counts: a frame count past the records", fixtures::anim_file(fixtures::anim_records(frames), far)},
    };
}
