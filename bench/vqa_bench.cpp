// The VQA second decoders over a 640 x 400 frame beside a copy of the frame's bytes: a decoder
// writes each target byte once, so the copy is the work it cannot avoid.
#include <cstring>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "movies/unvqbuff.h"
#include "tests/fixtures/vq_forms.h"

namespace {

constexpr unsigned PerRow = 160, Rows = 100, Width = 640;

std::vector<uint8_t> codebook_of(size_t bytes) {
    std::vector<uint8_t> cb(bytes);
    std::mt19937 rng(1);
    for (uint8_t& b : cb) b = static_cast<uint8_t>(rng() & 0x7F);
    return cb;
}

void decode_against_copy(benchmark::State& state, UnVQType type, std::vector<uint8_t> const& codebook,
                         std::vector<uint8_t> const& pointers, size_t frame_bytes) {
    std::vector<uint8_t> target(frame_bytes), copy(frame_bytes), source = codebook_of(frame_bytes);
    UnVQFrameType const f{codebook.data(), codebook.size(), pointers.data(), pointers.size(), target.data(),
                          target.size(),   PerRow,          Rows,           Width,           nullptr};
    if (!UnVQ_Decode(type, f)) state.SkipWithError("the frame was refused");
    bench::Side_By_Side(
        state, double(frame_bytes), [&] { benchmark::DoNotOptimize(UnVQ_Decode(type, f)); },
        [&] {
            std::memcpy(copy.data(), source.data(), frame_bytes);
            benchmark::DoNotOptimize(copy.data());
        });
}

// Every block a code-3 form (an entry of 13 bits) of a 2,048-entry codebook.
void UnVQ2_C4_4x4_code3(benchmark::State& state) {
    tv2test::VqForms f;
    std::mt19937 rng(2);
    for (unsigned b = 0; b < PerRow * Rows; ++b) f.b4_draw(rng() % 2048);
    decode_against_copy(state, UnVQType::C4_2_4x4, codebook_of(2048 * 32), f.bytes(), size_t{Width} * 400 * 2);
}
BENCHMARK(UnVQ2_C4_4x4_code3);

// Entries, transparent entries, runs, fills and pairs of fills, as a movie's frames mix them.
void UnVQ2_C0_4x4_TRANS_mixed(benchmark::State& state) {
    using tv2test::VqBlock;
    std::vector<VqBlock> plan;
    std::mt19937 rng(3);
    for (unsigned b = 0; b < PerRow * Rows; ++b) {
        unsigned const pick = rng() % 100;
        if (pick < 20 && b % PerRow != 0) plan.push_back(plan.back());
        else if (pick < 35) plan.push_back({VqBlock::fill, rng() % 256});
        else if (pick < 50) plan.push_back({VqBlock::trans, rng() % 2048});
        else plan.push_back({VqBlock::entry, rng() % 2048});
    }
    decode_against_copy(state, UnVQType::C0_2_4x4_TRANS, codebook_of(2048 * 16),
                        tv2test::vq_encode(tv2test::VqForm::f0b, plan, PerRow), size_t{Width} * 400);
}
BENCHMARK(UnVQ2_C0_4x4_TRANS_mixed);

} // namespace

BENCHMARK_MAIN();
