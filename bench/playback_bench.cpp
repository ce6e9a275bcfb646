// Playback of a session recording: a 1 MiB file of message records handed out through
// Peek_Windows_Message, beside reading the same file with fread and summing its 32-bit words.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/side_by_side.h"
#include "frontend/msgloop.h"
#include "graphics/videomode.h"
#include "input/recorder.h"
#include "mxaudio/stream.h"

namespace {

// Writes a synthetic recording to a temporary file, then sets two ways of draining it beside a
// plain block read of the same bytes: the engine's own open, peek and close path, and bare ring
// transfers. Each benchmark makes its file before the comparison and removes it afterwards, while
// opening and closing it is part of every run on both sides.
constexpr size_t FILE_BYTES = size_t{1} << 20;

// Records are 40 bytes, so 26,214 of them fill 1,048,560 bytes and the resize pads the last 16
// with zeros. The process id in the name keeps two concurrent runs from overwriting each other's
// file.
std::string Write_Recording() {
    std::string const path = "/tmp/tv2_input_bench_" + std::to_string(getpid()) + ".ipb";
    std::vector<uint8_t> bytes;
    bytes.reserve(FILE_BYTES);
    for (uint32_t pass = 1; bytes.size() + 40 <= FILE_BYTES; ++pass) {
        // Three header words, then seven in the order of a 32-bit MSG: window, message, wParam,
        // lParam, time and point. The key runs through the alphabet: pass 1 gives B, pass 26 gives
        // A.
        uint32_t const words[10] = {pass, pass, 0, 0, WM_KEYDOWN, 'A' + pass % 26, 1, pass, 0, 0};
        uint8_t record[40];
        std::memcpy(record, words, sizeof record);
        bytes.insert(bytes.end(), record, record + sizeof record);
    }
    bytes.resize(FILE_BYTES);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

void Playback_Beside_Fread(benchmark::State& state) {
    bench::QuietStderr quiet;
    WNDCLASSA type{};
    type.lpfnWndProc = DefWindowProcA;
    type.lpszClassName = "InputBench";
    RegisterClassA(&type);
    MainWindow =
        CreateWindowExA(0, "InputBench", "bench", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    Audio_File_Init(1000, 102400);
    std::string const path = Write_Recording();
    uint64_t checksum = 0;
    auto ours = [&] {
        Audio_File_Open_Stream(path.c_str());
        MessageLoopCount = INT_MAX;
        MSG message{};
        while (Peek_Windows_Message(&message, nullptr, 0, 0, PM_REMOVE)) checksum += message.wParam;
        Audio_File_Close_Stream();
    };
    // Reads 16 KiB at a time: 64 full reads, then one that returns 0 and ends the loop. It sums
    // every word where playback sums only wParam, so the shared checksum keeps the work from being
    // optimised away and does not compare the two.
    auto reference = [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        uint32_t words[4096];
        size_t got = 0;
        while ((got = std::fread(words, 4, 4096, file)) > 0)
            for (size_t i = 0; i < got; ++i) checksum += words[i];
        std::fclose(file);
    };
    bench::Side_By_Side(state, double(FILE_BYTES), ours, reference);
    benchmark::DoNotOptimize(checksum);
    Audio_File_Shutdown();
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    std::remove(path.c_str());
}
BENCHMARK(Playback_Beside_Fread)->Unit(benchmark::kMillisecond);

// The least playback through the streamer's ring can cost, beside the same fread loop: the file
// moved into a ring of the recorder's size and each record's 12-byte header and 28-byte body
// taken out by the ring's own transfers, with no message made. Its ratio is the floor under the
// goal above.
void Playback_Floor_Ring_Transfers(benchmark::State& state) {
    std::string const path = Write_Recording();
    uint64_t checksum = 0;
    STM_STREAM* const ring = STM_StreamCreate();
    if (ring == nullptr || STM_StreamCreateSBuffers(ring, 1, 102400, 0) != 1) std::abort();
    STM_ACCESS* const in = STM_StreamAcquireAccess(ring, 0);
    STM_ACCESS* const out = STM_StreamAcquireAccess(ring, 1);
    auto ours = [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        bool ended = false;
        for (;;) {
            // Refills only below 51,200 bytes: filled from empty, the ring holds 2,560 records,
            // and the next refill comes after 1,281 of them, with 51,160 bytes left and room for
            // 51,240.
            if (!ended && STM_StreamTotalBytesIn(ring) < 102400 / 2) {
                int const room = STM_StreamTotalBytesTillFull(ring);
                int done = 0;
                STM_AccessCRTFileTransfer(in, file, room, &done);
                // A transfer shorter than the room asked for marks the end of the file.
                ended = done < room;
            }
            // The refill has already had its turn, so less than one record here means the file is
            // used up.
            if (STM_StreamTotalBytesIn(ring) < 40) break;
            uint32_t record[10];
            STM_AccessTransfer(out, record, 12);
            STM_AccessTransfer(out, record + 3, 28);
            checksum += record[5];
        }
        std::fclose(file);
    };
    auto reference = [&] {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        uint32_t words[4096];
        size_t got = 0;
        while ((got = std::fread(words, 4, 4096, file)) > 0)
            for (size_t i = 0; i < got; ++i) checksum += words[i];
        std::fclose(file);
    };
    bench::Side_By_Side(state, double(FILE_BYTES), ours, reference);
    benchmark::DoNotOptimize(checksum);
    STM_AccessRelease(in);
    STM_AccessRelease(out);
    STM_StreamDestroy(ring);
    std::remove(path.c_str());
}
BENCHMARK(Playback_Floor_Ring_Transfers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
