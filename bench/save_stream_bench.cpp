// The compressed save stream against liblzo2 called directly on the same bytes: the stream's own
// cost is the block bookkeeping and the copies around each LZO1X-1 call.
#include <benchmark/benchmark.h>

#include <lzo/lzo1x.h>
#include <cstring>
#include <random>
#include <vector>

#include "files/cstream.h"
#include "tests/fixtures/memory_stream.h"

namespace {

// Object-like data: runs of small numbers, repeated records and some noise.
const std::vector<unsigned char>& Save_Like() {
    // Built on the first call and then shared, so all the benchmarks here work on the same bytes
    // and none of them times the generating. The fixed seed gives the same data on each run.
    static const std::vector<unsigned char> data = [] {
        std::mt19937 rng(11);
        std::vector<unsigned char> out;
        while (out.size() < 1 << 20) {
            // About one round in four adds 16 bytes of noise, which hardly compress.
            if (rng() % 4 == 0) {
                for (int i = 0; i < 16; ++i) out.push_back(static_cast<unsigned char>(rng()));
            } else if (out.size() > 256) {
                // Repeats 48 bytes from 129 to 256 bytes back. The furthest byte read is at size -
                // 256 + 127 + 47 = size - 82, so the source is always already written.
                const size_t from = out.size() - 256 + rng() % 128;
                for (size_t i = 0; i < 48; ++i) out.push_back(out[from + i]);
            } else {
                // Reached only while there are at most 256 bytes, too few for the copy above.
                out.insert(out.end(), 32, static_cast<unsigned char>(rng() % 3));
            }
        }
        // The last round can overshoot by up to 47 bytes; this trims the data to exactly 1 MiB.
        out.resize(1 << 20);
        return out;
    }();
    return data;
}

// Writes in the pieces of a game object's fields: 4 to 64 bytes.
void Save_Stream_Write(benchmark::State& state) {
    const auto& data = Save_Like();
    for (auto _ : state) {
        tv2test::MemoryStream target;
        auto* stream = new CStreamClass;
        stream->AddRef();
        stream->Link_Stream(&target);
        for (size_t at = 0; at < data.size();) {
            // Piece sizes follow from the position: 4 at 0, 8 at 4, 16 at 12, 32 at 28, 64 at 60,
            // then 6 at 124. The minimum cuts the last piece to what is left.
            const size_t n = std::min<size_t>(4 + at % 61, data.size() - at);
            stream->Write(data.data() + at, ULONG(n), nullptr);
            at += n;
        }
        stream->Unlink_Stream(nullptr);
        stream->Release();
        benchmark::DoNotOptimize(target.bytes().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Save_Stream_Write);

void Liblzo2_Compress(benchmark::State& state) {
    const auto& data = Save_Like();
    lzo_init();
    // Allocated once, outside the timing, while the stream benchmark makes a new stream in each
    // iteration.
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS), packed(CStreamClass::PACKED_SIZE);
    for (auto _ : state) {
        for (size_t at = 0; at < data.size(); at += CStreamClass::BLOCK_SIZE) {
            lzo_uint n = 0;
            // Hands over a full BLOCK_SIZE even at the end, so the data's length must be a
            // multiple of it.
            lzo1x_1_compress(data.data() + at, CStreamClass::BLOCK_SIZE, packed.data(), &n, work.data());
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(Liblzo2_Compress);

std::vector<unsigned char> Packed_Stream() {
    tv2test::MemoryStream target;
    auto* stream = new CStreamClass;
    stream->AddRef();
    stream->Link_Stream(&target);
    stream->Write(Save_Like().data(), ULONG(Save_Like().size()), nullptr);
    stream->Unlink_Stream(nullptr);
    stream->Release();
    return target.bytes();
}

void Save_Stream_Read(benchmark::State& state) {
    const auto packed = Packed_Stream();
    // 64 bytes hold the largest piece, 4 + 60.
    std::vector<unsigned char> out(64);
    for (auto _ : state) {
        tv2test::MemoryStream source(packed);
        auto* stream = new CStreamClass;
        stream->AddRef();
        stream->Link_Stream(&source);
        for (size_t at = 0; at < Save_Like().size();) {
            const size_t n = std::min<size_t>(4 + at % 61, Save_Like().size() - at);
            stream->Read(out.data(), ULONG(n), nullptr);
            at += n;
        }
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Save_Like().size()));
}
BENCHMARK(Save_Stream_Read);

void Liblzo2_Decompress(benchmark::State& state) {
    const auto packed = Packed_Stream();
    std::vector<unsigned char> out(CStreamClass::BLOCK_SIZE);
    for (auto _ : state) {
        // Each block is an 8-byte header, whose first four bytes give the packed length, and then
        // the packed bytes. With n = 100 at 0, the data starts at 8 and the next header at 108.
        for (size_t at = 0; at + 8 <= packed.size();) {
            uint32_t n;
            std::memcpy(&n, &packed[at], 4);
            // Capacity going in, bytes produced coming out, so it must be set again for each
            // block.
            lzo_uint length = out.size();
            lzo1x_decompress_safe(packed.data() + at + 8, n, out.data(), &length, nullptr);
            at += 8 + n;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Save_Like().size()));
}
BENCHMARK(Liblzo2_Decompress);

} // namespace

BENCHMARK_MAIN();
