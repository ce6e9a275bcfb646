// Identifying a 5 MB game executable (read, whole-file SHA-256, layout and section digests),
// against OpenSSL's SHA-256 of the same bytes in memory and `openssl dgst -sha256` on the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <openssl/sha.h>

#include "launcher/app/exe_check.h"
#include "tests/fixtures/game_exe.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/winport/original/exe_tables.h"

namespace {

// One executable in two forms: the bytes in memory for the plain hashing benchmarks, and the same
// bytes on disk for those that take a path.
struct Sample {
    tv2test::TempDir dir;
    tv2test::GameExe exe;
    std::string path;
    tv2test::TestBuilds tables{tv2build::Game::qm};
    Sample() {
        tv2test::GameExeOptions o;
        // 5 MiB less 8 KiB is 5,234,688 bytes of code; the rest of the executable comes on top of
        // that.
        o.code_size = 5 * 1024 * 1024 - 0x2000;
        exe = tv2test::make_game_exe(o);
        path = dir.write("sample.exe", exe.bytes);
        // Every section digested, as for the expansion's builds.
        tables.describe(0, exe, true);
    }
};

Sample& sample() {
    // Built on the first call and shared by all four benchmarks. Each calls this before its loop,
    // so making and writing the file is not timed.
    static Sample s;
    return s;
}

void BM_CheckExe(benchmark::State& state) {
    Sample& s = sample();
    std::string digest;
    int64_t size = 0;
    for (auto _ : state) {
        int verdict = app::check_exe(s.path, digest, size, tv2build::Game::qm);
        // A file that is turned down may take a shorter way through the check, so its time must
        // not pass for a result.
        if (verdict != 1) state.SkipWithError("the sample was not accepted");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.exe.bytes.size()));
}
BENCHMARK(BM_CheckExe)->Unit(benchmark::kMillisecond);

void BM_OwnSha256InMemory(benchmark::State& state) {
    Sample& s = sample();
    // Hashes the bytes already in memory; set against BM_CheckExe, the difference is the reading,
    // the layout and the section digests.
    for (auto _ : state)
        benchmark::DoNotOptimize(tv2build::sha256_hex(s.exe.bytes.data(), s.exe.bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.exe.bytes.size()));
}
BENCHMARK(BM_OwnSha256InMemory)->Unit(benchmark::kMillisecond);

void BM_OpenSslSha256InMemory(benchmark::State& state) {
    Sample& s = sample();
    unsigned char out[SHA256_DIGEST_LENGTH];
    for (auto _ : state) {
        // The digest goes into a local array, which DoNotOptimize then marks as used so that the
        // call is not dropped.
        SHA256(s.exe.bytes.data(), s.exe.bytes.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.exe.bytes.size()));
}
BENCHMARK(BM_OpenSslSha256InMemory)->Unit(benchmark::kMillisecond);

void BM_OpenSslDgstCommand(benchmark::State& state) {
    Sample& s = sample();
    // popen hands the command to a shell; the quotes keep a path with spaces in one argument.
    std::string command = "openssl dgst -sha256 '" + s.path + "'";
    char line[256];
    for (auto _ : state) {
        std::FILE* p = popen(command.c_str(), "r");
        if (!p) {
            state.SkipWithError("openssl cannot be run");
            break;
        }
        // Reads until the command closes its output, so that it never blocks on a full pipe or
        // writes to a closed one.
        while (std::fgets(line, sizeof line, p)) {
        }
        // Waits for the child to end, so each iteration covers starting the shell and openssl as
        // well as the hashing.
        pclose(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.exe.bytes.size()));
}
// The work happens in a child process, so only the wall clock counts.
BENCHMARK(BM_OpenSslDgstCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
