// Reading a 20,000-line input script (the file read, every line parsed into its events, the list
// sorted by frame) beside a plain pass that reads the same file and splits its lines into tokens:
// the ratio is the reference's time over ours (the goal: ours at most 3 times the plain pass).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/side_by_side.h"
#include "launcher/host/script.h"

namespace {

constexpr int LINES = 20000;

// Makes the same script on every run. The frames, 0 to 49999, come in no order, which leaves the
// sort real work.
std::string Script_Text() {
    std::string text;
    unsigned seed = 4242;
    char line[128];
    for (int i = 0; i < LINES; ++i) {
        seed = seed * 1103515245u + 12345u;
        int const frame = int((seed >> 8) % 50000);
        int const x = int((seed >> 4) % 800), y = int((seed >> 12) % 600);
        // The top four bits give 0 to 15, so cases 0 to 3 each take three of the sixteen values
        // and the last two cases two each.
        switch ((seed >> 28) % 6) {
        case 0:
            std::snprintf(line, sizeof line, "%d click %d %d\n", frame, x, y);
            break;
        case 1:
            // The trailing comment is there for the parser to skip; the plain pass counts its two
            // words as tokens.
            std::snprintf(line, sizeof line, "%d drag %d %d %d %d # band\n", frame, x, y, y, x);
            break;
        case 2:
            std::snprintf(line, sizeof line, "t%d move %d %d\n", frame, x, y);
            break;
        case 3:
            std::snprintf(line, sizeof line, "%d wheel 0 -1 %d %d\n", frame, x, y);
            break;
        case 4:
            std::snprintf(line, sizeof line, "%d rclick @DTANK/%d,%d\n", frame, x, y);
            break;
        default:
            std::snprintf(line, sizeof line, "d2+%d tdown %d %d 2\n", frame, x, y);
            break;
        }
        text += line;
    }
    return text;
}

void BM_ScriptLoad(benchmark::State& state) {
    bench::QuietStderr quiet;
    // The process id keeps two runs at the same time from writing each other's script.
    std::string const path = "/tmp/script_bench_" + std::to_string(getpid()) + ".txt";
    {
        std::string const text = Script_Text();
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return state.SkipWithError("cannot write the script");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Neither script call below takes a path, so it goes through the environment and has to be set
    // before the first load.
    setenv("TV2_NATIVE_INPUT_SCRIPT", path.c_str(), 1);
    size_t tokens = 0;
    bench::Side_By_Side(
        state, LINES,
        [&] {
            // Inside the timed half, so its cost counts as ours. Resetting before each load lets
            // every call start afresh instead of from the previous call's script.
            app::script_reset();
            app::script_load_now();
            benchmark::DoNotOptimize(app::script_events().size());
        },
        [&] {
            FILE* file = std::fopen(path.c_str(), "rb");
            char line[256];
            // Script_Text forms each line in 128 bytes, so 256 always hold a whole one and fgets
            // never splits it.
            while (std::fgets(line, sizeof line, file) != nullptr)
                for (char* t = std::strtok(line, " \t\r\n"); t != nullptr;
                     t = std::strtok(nullptr, " \t\r\n"))
                    ++tokens;
            std::fclose(file);
            benchmark::DoNotOptimize(tokens);
        },
        "Mlines");
    // Drops the script, the variable and the file, so nothing of this benchmark stays behind for
    // later code in the process.
    app::script_reset();
    unsetenv("TV2_NATIVE_INPUT_SCRIPT");
    std::remove(path.c_str());
}

BENCHMARK(BM_ScriptLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
