// The native codecs on the block sizes the engine and the movies use: LCW packing of the pipe's
// 8 KiB blocks (its search is quadratic in the block length), unpacking, and a 4x4 frame.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "winport/native/lcw.h"
#include "winport/native/unvq.h"

namespace {

// Map-like data: runs, near repeats and some noise.
std::vector<uint8_t> block(size_t n) {
    // The seed is fixed, so a given length gives the same bytes on every run, and a shorter block
    // is the start of a longer one.
    std::mt19937 rng(1);
    std::vector<uint8_t> out;
    while (out.size() < n) {
        size_t len = 1 + rng() % 40;
        if (rng() % 2 && out.size() > 64) {
            // Starts the copy 1 to 64 bytes before the end. The size check above keeps this from
            // going below zero: with 65 bytes the lowest start is 65 - 1 - 63 = 1.
            size_t from = out.size() - 1 - rng() % 64;
            // The copy may overlap what it appends: starting 3 bytes back with a length of 10
            // repeats those three bytes, so the vector must grow byte by byte.
            for (size_t k = 0; k < len; ++k) out.push_back(out[from + k]);
        } else {
            out.insert(out.end(), len, static_cast<uint8_t>(rng() % 8));
        }
    }
    // The last run can overshoot by up to 39 bytes.
    out.resize(n);
    return out;
}

void lcw_comp_8k(benchmark::State& state) {
    const std::vector<uint8_t> source = block(8192);
    std::vector<uint8_t> packed(tv2port::lcw_comp_bound(source.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tv2port::lcw_comp(source.data(), source.size(), packed.data(), packed.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(lcw_comp_8k);

void lcw_uncompress_64k(benchmark::State& state) {
    const std::vector<uint8_t> source = block(65536);
    std::vector<uint8_t> packed(tv2port::lcw_comp_bound(source.size()));
    // Packing happens once, before the timed loop. The buffer is cut to the returned length so
    // that the unpacker is given the packed stream without the unused tail.
    packed.resize(
        static_cast<size_t>(tv2port::lcw_comp(source.data(), source.size(), packed.data(), packed.size())));
    std::vector<uint8_t> out(source.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tv2port::lcw_uncompress(packed.data(), packed.size(), out.data(), out.size()));
    // Counts unpacked bytes, as the packing benchmark does, so both rates refer to the same side
    // of the codec.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(lcw_uncompress_64k);

void unvq_640x400(benchmark::State& state) {
    // 160 x 100 blocks of 4 x 4 pixels fill the 640 x 400 target.
    const uint32_t per_row = 160, rows = 100;
    std::vector<uint8_t> codebook = block(16 * 2048);
    std::vector<uint8_t> pointers(per_row * rows * 2);
    std::mt19937 rng(2);
    for (size_t i = 0; i < per_row * rows; ++i) {
        pointers[i] = static_cast<uint8_t>(rng());
        // The second half of the pointers is a separate plane. Its values 0 to 7 with the 256 of
        // the first plane make 2048 pairs, as many as the codebook has 16-byte entries; about one
        // block in 16 gets 0xFF instead.
        pointers[per_row * rows + i] = rng() % 16 == 0 ? 0xFF : static_cast<uint8_t>(rng() % 8);
    }
    std::vector<uint8_t> target(640 * 400);
    const tv2port::UnVQFrame f{codebook.data(),
                               codebook.size(),
                               pointers.data(),
                               pointers.size(),
                               target.data(),
                               target.size(),
                               per_row,
                               rows,
                               640,
                               nullptr};
    for (auto _ : state) benchmark::DoNotOptimize(tv2port::unvq_draw(tv2port::UnVQDrawer::c0_4x4, f));
}
BENCHMARK(unvq_640x400);

} // namespace

BENCHMARK_MAIN();
