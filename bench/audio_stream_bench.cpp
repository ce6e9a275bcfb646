// 64 MiB through the music streamer's ring (one buffer of ten seconds of 44.1 kHz 16-bit stereo)
// in 8 KiB pieces, beside memcpy in and out of a plain array ring of the same size: copied on
// both sides, and copied in but read in place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "mxaudio/stream.h"
#include "winuser.h"

// The library's driver opens its device on the game's main window, which this program, linked
// without the game, has none of.
HWND MainWindow = nullptr;

namespace {

constexpr int RING_BYTES = 1764000;
constexpr int PIECE = 8192;
constexpr int64_t TOTAL = int64_t(64) << 20;

// The reference: a plain array ring with a head and a tail, copied with memcpy both ways.
class ArrayRing {
public:
    ArrayRing() : bytes(RING_BYTES) {}
    void Put(uint8_t const* from, int n) {
        int const first = n < RING_BYTES - head ? n : RING_BYTES - head;
        std::memcpy(bytes.data() + head, from, size_t(first));
        std::memcpy(bytes.data(), from + first, size_t(n - first));
        head = (head + n) % RING_BYTES;
        held += n;
    }
    void Take(uint8_t* to, int n) {
        int const first = n < RING_BYTES - tail ? n : RING_BYTES - tail;
        std::memcpy(to, bytes.data() + tail, size_t(first));
        std::memcpy(to + first, bytes.data(), size_t(n - first));
        tail = (tail + n) % RING_BYTES;
        held -= n;
    }

private:
    std::vector<uint8_t> bytes;
    int head = 0, tail = 0, held = 0;
};

struct StreamRing {
    StreamRing() {
        stream = STM_StreamCreate();
        STM_StreamCreateSBuffers(stream, 1, RING_BYTES, 0);
        writer = STM_StreamAcquireAccess(stream, 0);
        reader = STM_StreamAcquireAccess(stream, 1);
    }
    ~StreamRing() { STM_StreamDestroy(stream); }
    StreamRing(StreamRing const&) = delete;
    StreamRing& operator=(StreamRing const&) = delete;
    STM_STREAM* stream;
    STM_ACCESS* writer;
    STM_ACCESS* reader;
};

std::vector<uint8_t> Piece() {
    std::vector<uint8_t> piece(PIECE);
    for (int i = 0; i < PIECE; ++i) piece[size_t(i)] = uint8_t(i * 13);
    return piece;
}

void Stream_Transfer_Both_Sides(benchmark::State& state) {
    std::vector<uint8_t> const in = Piece();
    std::vector<uint8_t> out(PIECE);
    StreamRing ring;
    ArrayRing array;
    bench::Side_By_Side(
        state, double(TOTAL),
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) {
                STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), PIECE);
                benchmark::DoNotOptimize(STM_AccessTransfer(ring.reader, out.data(), PIECE));
            }
            benchmark::ClobberMemory();
        },
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) {
                array.Put(in.data(), PIECE);
                array.Take(out.data(), PIECE);
                benchmark::DoNotOptimize(out.data());
            }
            benchmark::ClobberMemory();
        });
}

void Stream_Transfer_In_Read_In_Place(benchmark::State& state) {
    std::vector<uint8_t> const in = Piece();
    std::vector<uint8_t> out(PIECE);
    StreamRing ring;
    ArrayRing array;
    bench::Side_By_Side(
        state, double(TOTAL),
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) {
                STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), PIECE);
                // The consumer plays straight out of the ring, a block at a time.
                for (int left = PIECE; left > 0;) {
                    int const block = STM_AccessGetBlock(ring.reader);
                    int const take = block < left ? block : left;
                    benchmark::DoNotOptimize(ring.reader->data);
                    STM_AccessAdvance(ring.reader, take);
                    left -= take;
                }
            }
            benchmark::ClobberMemory();
        },
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) {
                array.Put(in.data(), PIECE);
                array.Take(out.data(), PIECE);
                benchmark::DoNotOptimize(out.data());
            }
            benchmark::ClobberMemory();
        });
}

// What no ring can avoid: the bytes written into it. Reading in place, ours adds only its
// bookkeeping to that.
void Stream_Read_In_Place_Against_The_Writes_Alone(benchmark::State& state) {
    std::vector<uint8_t> const in = Piece();
    StreamRing ring;
    ArrayRing array;
    bench::Side_By_Side(
        state, double(TOTAL),
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) {
                STM_AccessTransfer(ring.writer, const_cast<uint8_t*>(in.data()), PIECE);
                for (int left = PIECE; left > 0;) {
                    int const block = STM_AccessGetBlock(ring.reader);
                    int const take = block < left ? block : left;
                    benchmark::DoNotOptimize(ring.reader->data);
                    STM_AccessAdvance(ring.reader, take);
                    left -= take;
                }
            }
            benchmark::ClobberMemory();
        },
        [&] {
            for (int64_t moved = 0; moved < TOTAL; moved += PIECE) array.Put(in.data(), PIECE);
            benchmark::ClobberMemory();
        });
}

} // namespace

BENCHMARK(Stream_Transfer_Both_Sides)->Unit(benchmark::kMillisecond);
BENCHMARK(Stream_Transfer_In_Read_In_Place)->Unit(benchmark::kMillisecond);
BENCHMARK(Stream_Read_In_Place_Against_The_Writes_Alone)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
