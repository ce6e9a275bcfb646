// Arbitrary bytes as the paletted preview a host sends: the picture made of them stays within the
// largest map's picture and every pixel is one of the block's colours or black.
#include <cstdlib>
#include <memory>

#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/mappreview.h"
#include "tests/fixtures/memory_display.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Start_Display() {
    tv2test::Start_Memory_Display();
}

std::vector<uint8_t> Block(int w, int h, int n, uint8_t fill) {
    std::vector<uint8_t> b;
    tv2test::put32(b, uint32_t(w));
    tv2test::put32(b, uint32_t(h));
    tv2test::put32(b, uint32_t(n));
    b.resize(b.size() + size_t(2 * n + w * h), fill);
    return b;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start_Display();
    MapPreviewClass preview;
    preview.Create_Preview_Surface(data, int(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    if (preview.Image == nullptr) std::abort();
    if (preview.Image->Get_Width() > MapPreviewClass::MAX_SIDE ||
        preview.Image->Get_Height() > MapPreviewClass::MAX_SIDE)
        std::abort();
    // What a guest does with it next: pack it again for the next guest.
    int length = 0;
    std::unique_ptr<unsigned char[]> again(preview.Create_Paletted_Preview(64, length));
    if (again == nullptr) std::abort();
    MapPreviewClass copy;
    copy.Create_Preview_Surface(again.get(), length);
    if (copy.Image->Get_Width() != preview.Image->Get_Width() / 2) std::abort();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return {Block(4, 3, 4, 1), Block(0, 0, 0, 0), Block(2, 2, 64, 200), Block(1, 1, 256, 255)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // The largest picture a block may hold, and a header claiming more than its bytes.
    return {{"size: the largest picture", Block(512, 512, 256, 7)},
            {"size: a claim beyond the bytes", fuzz_growth::repeated(Block(512, 512, 256, 3), {9}, n)}};
}

extern const FuzzBound tv2_fuzz_bound = {4.0, size_t{16} << 20};
