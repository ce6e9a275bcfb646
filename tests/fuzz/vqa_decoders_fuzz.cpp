// Every VQA block decoder with any geometry, pointer data, codebook and target size.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "movies/unvqbuff.h"
#include "tests/fixtures/vq_forms.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Input: decoder (bit 7: no hi-colour table), blocks per row and per column (0 to 200), target
// width (two bytes, 0 to 1023 pixels), bytes the target falls short of the frame (one byte),
// pointer bytes (three bytes), then the pointers and the codebook (the rest).
constexpr size_t header = 9;

std::vector<uint8_t> input_of(unsigned decoder, unsigned bpr, unsigned bpc, unsigned width, unsigned short_by,
                              const std::vector<uint8_t>& pointers, const std::vector<uint8_t>& codebook) {
    std::vector<uint8_t> s = {uint8_t(decoder),
                              uint8_t(bpr),
                              uint8_t(bpc),
                              uint8_t(width),
                              uint8_t(width >> 8),
                              uint8_t(short_by),
                              uint8_t(pointers.size()),
                              uint8_t(pointers.size() >> 8),
                              uint8_t(pointers.size() >> 16)};
    s.insert(s.end(), pointers.begin(), pointers.end());
    s.insert(s.end(), codebook.begin(), codebook.end());
    return s;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < header) return 0;
    const auto type = static_cast<UnVQType>((data[0] & 0x7F) % unsigned(UnVQType::COUNT));
    const unsigned bpr = data[1] % 201, bpc = data[2] % 201;
    const unsigned width = (data[3] | data[4] << 8) % 1024;
    const size_t rest = size - header;
    const size_t pointer_bytes = std::min<size_t>(rest, data[6] | data[7] << 8 | size_t{data[8]} << 16);
    // Copies of their own, so that the sanitizer sees every read past them.
    std::vector<uint8_t> pointers(data + header, data + header + pointer_bytes);
    std::vector<uint8_t> codebook(data + header + pointer_bytes, data + size);
    // The whole frame at four rows a block and two bytes a pixel, less the bytes asked for.
    const size_t frame = size_t{width} * 2 * bpc * 4;
    std::vector<uint8_t> target(frame - std::min<size_t>(frame, data[5]), 0xEE);
    std::vector<uint16_t> hicolor(32768, 0x1234);
    const UnVQFrameType f{codebook.data(),
                          codebook.size(),
                          pointers.data(),
                          pointers.size(),
                          target.data(),
                          target.size(),
                          bpr,
                          bpc,
                          width,
                          data[0] & 0x80 ? nullptr : hicolor.data()};
    const std::vector<uint8_t> before = target;
    if (!UnVQ_Decode(type, f) && target != before) std::abort(); // a refused frame draws nothing
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::VqBlock;
    FuzzSeeds seeds;
    // A frame of 3 x 2 blocks for every decoder, with entries, runs, fills and skips its form has.
    for (unsigned d = 0; d < unsigned(UnVQType::COUNT); ++d) {
        const bool sixteen = d <= unsigned(UnVQType::TABLE2_4x2) || d >= unsigned(UnVQType::C1_1_4x4);
        std::vector<uint8_t> pointers;
        if (d <= unsigned(UnVQType::C4_1_4x2) || d == unsigned(UnVQType::TABLE1_4x4)) {
            pointers = tv2test::vq_encode(tv2test::VqForm::f4a,
                                          {{VqBlock::entry, 1},
                                           {VqBlock::trans, 2},
                                           {VqBlock::skip, 0},
                                           {VqBlock::entry, 3},
                                           {VqBlock::entry, 3},
                                           {VqBlock::entry, 0}},
                                          3);
        } else if (d <= unsigned(UnVQType::C4_2_4x2) || d == unsigned(UnVQType::TABLE1_4x2)) {
            pointers = tv2test::VqForms().b4_list(1, {2, 3}).b4_run(2, 2).b4_trans(1).bytes();
        } else if (d <= unsigned(UnVQType::TABLE2_4x2)) {
            pointers =
                tv2test::VqForms().c1_fill(2, 0x0421).c1_entries({3}).c1_trans_run(2, 1).c1_skip(1).bytes();
        } else if (d <= unsigned(UnVQType::C0_2_4x2_KEY)) {
            pointers =
                tv2test::VqForms().z0_pairs(2, {5, 0}).z0_trans(1).z0_short_fill(2, 9).z0_run(1, 3).bytes();
        } else {
            pointers = tv2test::vq_planes({{VqBlock::entry, 1},
                                           {VqBlock::fill, 0x21},
                                           {VqBlock::entry, 3},
                                           {VqBlock::entry, 0},
                                           {VqBlock::fill, 0},
                                           {VqBlock::entry, 2}},
                                          sixteen);
        }
        std::vector<uint8_t> codebook(4 * 32);
        for (size_t i = 0; i < codebook.size(); ++i) codebook[i] = uint8_t(i * 7 + (i % 5 == 0 ? 0x80 : 0));
        seeds.push_back(input_of(d, 3, 2, 20, 0, pointers, codebook));
        seeds.push_back(input_of(d | 0x80, 3, 2, 12, 3, pointers, codebook));
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    // The largest frame, walked by runs of one block each, and a codebook of the rest.
    for (unsigned d :
         {unsigned(UnVQType::C4_2_4x4), unsigned(UnVQType::TABLE2_4x4), unsigned(UnVQType::C0_2_4x4_TRANS)}) {
        tv2test::VqForms f;
        while (f.size() < n / 2) f.word(0x8000 | unsigned(f.size() & 0xFF)).word(0x0001);
        std::vector<uint8_t> codebook(n - f.size(), 0x42);
        growths.push_back({"sizes: the largest frame, pointers and codebook",
                           input_of(d, 200, 200, 1023, 0, f.bytes(), codebook)});
    }
    return growths;
}
