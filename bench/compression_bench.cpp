// LCW and LZO decompression of shape-like data, with liblzo2's own decoder on the same data for
// comparison; throughput is reported in bytes of unpacked output per second.
#include <benchmark/benchmark.h>

#include <lzo/lzo1x.h>
#include <random>
#include <string>
#include <vector>

#include "files/lcw.h"
#include "files/lzo.h"
#include "winport/native/lcw.h"

namespace {

// The fixed seed makes repeated runs decode the same bytes. Each turn appends a run of one small
// value, a repeat of recent output or, until more than 64 bytes exist to look back on, eight
// random bytes.
std::string Shape_Like(size_t size) {
    std::mt19937 rng(7);
    std::string out;
    while (out.size() < size) {
        if (rng() % 3 == 0) {
            out.append(rng() % 40 + 1, static_cast<char>(rng() % 4));
        } else if (out.size() > 64) {
            // The copy starts 33 to 64 bytes before the end and takes 3 to 26 bytes, so the end of
            // the string never cuts it short.
            out.append(out.substr(out.size() - 64 + rng() % 32, rng() % 24 + 3));
        } else {
            for (int i = 0; i < 8; ++i) out += static_cast<char>(rng());
        }
    }
    out.resize(size);
    return out;
}

// Built on the first call and then shared, so that the three decoders unpack the same 8192 bytes.
const std::string& Data() {
    static const std::string data = Shape_Like(8192);
    return data;
}

void LCW_Decode(benchmark::State& state) {
    const std::string& data = Data();
    std::vector<char> packed(tv2port::lcw_comp_bound(data.size()));
    int n = static_cast<int>(tv2port::lcw_comp(data.data(), data.size(), packed.data(), packed.size()));
    std::vector<char> out(data.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(LCW_Uncompress(packed.data(), n, out.data(), static_cast<int>(out.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

std::vector<unsigned char> Lzo_Packed(const std::string& data) {
    lzo_init();
    // Incompressible input makes LZO output slightly larger than its source; twice the size leaves
    // room for that.
    std::vector<unsigned char> packed(data.size() * 2);
    std::vector<char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint n = 0;
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(data.data()), data.size(), packed.data(), &n,
                     work.data());
    packed.resize(n);
    return packed;
}

void LZO_Library_Decode(benchmark::State& state) {
    const std::string& data = Data();
    auto packed = Lzo_Packed(data);
    std::vector<unsigned char> out(data.size());
    for (auto _ : state) {
        // The call overwrites n with the length it wrote, so n is set to the buffer's size again
        // each time.
        lzo_uint n = out.size();
        benchmark::DoNotOptimize(lzo1x_decompress(packed.data(), packed.size(), out.data(), &n, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

// Ends the pipe by accepting and dropping what it is given, so that the sink adds no copy to the
// time.
struct Sink : Pipe {
    int Put(const void*, int length) override { return length; }
};

void LZO_Block_Pipe_Decode(benchmark::State& state) {
    const std::string& data = Data();
    auto packed = Lzo_Packed(data);
    // A block header of two 16-bit sizes, low byte first: packed, then unpacked. The 8192 unpacked
    // bytes give 0x00, 0x20. Both sizes must stay below 65536.
    std::vector<unsigned char> stream = {
        static_cast<unsigned char>(packed.size()), static_cast<unsigned char>(packed.size() >> 8),
        static_cast<unsigned char>(data.size()), static_cast<unsigned char>(data.size() >> 8)};
    stream.insert(stream.end(), packed.begin(), packed.end());
    LZOPipe pipe(DECOMPRESS, 8192);
    Sink sink;
    pipe.Put_To(sink);
    for (auto _ : state) benchmark::DoNotOptimize(pipe.Put(stream.data(), static_cast<int>(stream.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

} // namespace

BENCHMARK(LCW_Decode);
BENCHMARK(LZO_Library_Decode);
BENCHMARK(LZO_Block_Pipe_Decode);
BENCHMARK_MAIN();
