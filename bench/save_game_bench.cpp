// The demo game at frame 599 saved to a file with Save_Game and loaded back with Load_Game, beside
// the same game saved into and loaded from memory in the same run; "ratio" is memory time over
// file time, "file_over_memory" its inverse (goals: at most 1.5 for the save, 2.5 for the load,
// which first keeps the running game).
//
// A file's save writes the objects in the Windows release's layout and packs them into LZO
// blocks; the in-memory save beside it does the same into memory, so the ratio is what the file
// costs. Two more pairs show where the rest goes: the plain floor (the same in-memory save, then
// its bytes written to a fresh file beside the target, synced and renamed over it, which is what
// a safe replace cannot skip), the same replace unsynced beside the in-memory save (the file
// system's share alone, the floor of the first ratio) and the port's own layout, unpacked, which
// is the figure first reported for this save.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "display/display.h"
#include "files/cstream.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "save/register.h"
#include "save/saveload.h"
#include "save/swizzle.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/core/paths.h"
#include "originalsave.h"

namespace {

// The demo game played to frame 599.
bool Game() {
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RegisterClasses();
        GameActive = true;
        Options.GameSpeed = 0;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE)) return false;
        while (int(Frame) < 599 && GameActive) Main_Loop();
        return int(Frame) == 599;
    }();
    return started;
}

char const FILE_NAME[] = "BENCHSAV.SAV";

std::vector<unsigned char> Saved() {
    tv2test::MemoryStream stream;
    Put_All(&stream, 0);
    return stream.bytes();
}

// The game as a file's CONTENTS stream holds it: the Windows release's layout, in LZO blocks.
std::vector<unsigned char> Saved_Packed() {
    tv2test::MemoryStream target;
    target.reserve(size_t(1) << 20);
    auto* stream = new CStreamClass;
    stream->AddRef();
    tv2port_original_write_mode++;
    stream->Link_Stream(&target);
    Put_All(stream, 0);
    stream->Unlink_Stream(nullptr);
    tv2port_original_write_mode--;
    stream->Release();
    return target.bytes();
}

// `bytes` written as a safe replace must: a new file beside the target, its data synced, renamed
// over it. Unsynced, what is left is the file system's own share: the open, the copy into its
// cache, the rename and the release of the replaced file.
bool Plain_Replace(std::string const& target, std::vector<unsigned char> const& bytes, bool synced = true) {
    std::string const temporary = target + ".plain";
    int const fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok =
        write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && (!synced || fdatasync(fd) == 0);
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

// The CONTENTS stream of a saved file, empty when it cannot be read.
std::vector<unsigned char> File_Contents(char const* name) {
    std::vector<unsigned char> bytes;
    WCHAR wide[64] = {};
    for (int i = 0; name[i] != 0 && i < 63; i++) wide[i] = WCHAR(name[i]);
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(wide, nullptr, STGM_READ, nullptr, 0, &storage)) || storage == nullptr)
        return bytes;
    IStream* stream = nullptr;
    if (SUCCEEDED(storage->OpenStream(u"CONTENTS", nullptr, STGM_READ, 0, &stream)) && stream != nullptr) {
        unsigned char chunk[65536];
        ULONG got = 0;
        while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        stream->Release();
    }
    storage->Release();
    return bytes;
}

std::vector<unsigned char> Unpacked(std::vector<unsigned char> const& packed) {
    tv2test::MemoryStream source(packed);
    auto* stream = new CStreamClass;
    stream->AddRef();
    stream->Link_Stream(&source);
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &got)) && got > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    stream->Unlink_Stream(nullptr);
    stream->Release();
    return bytes;
}

bool Nearly_Same(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b) {
    if (a.empty() || a.size() != b.size()) return false;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); i++) differ += a[i] != b[i];
    return differ <= 16;
}

std::string Host_Place(char const* name) {
    char host[1024];
    tv2port::host_path_write(name, host, sizeof host);
    return host;
}

void Inverse(benchmark::State& state) {
    double const ratio = state.counters["ratio"];
    state.counters["file_over_memory"] = ratio > 0 ? 1.0 / ratio : 0.0;
}

// Save_Game to the file beside `reference`, once the demo game stands at frame 599.
template <class Reference> void Save_Beside(benchmark::State& state, Reference reference) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    bench::Side_By_Side(
        state, 1.0, [] { benchmark::DoNotOptimize(Save_Game(FILE_NAME, u"Bench", false)); }, reference,
        "saves_per_s", 1.0);
    Inverse(state);
}

void Save_Game_To_File(benchmark::State& state) {
    // The reference must write the stream the file holds, or the ratio compares other work; a file
    // save steps a count of saves and marks a few objects, so a handful of bytes may differ.
    bool const same = [] {
        bench::QuietStderr quiet;
        return Game() && Save_Game(FILE_NAME, u"Bench", false) &&
               Nearly_Same(Unpacked(File_Contents(FILE_NAME)), Unpacked(Saved_Packed()));
    }();
    if (!same) {
        state.SkipWithError("the in-memory save is not the stream the file holds");
        return;
    }
    Save_Beside(state, [] { benchmark::DoNotOptimize(Saved_Packed().data()); });
}
BENCHMARK(Save_Game_To_File)->Unit(benchmark::kMillisecond)->Iterations(200);

void Save_Game_To_File_Over_Plain_Floor(benchmark::State& state) {
    std::string const floor_file = Host_Place("BENCHFLR.SAV");
    Save_Beside(state, [&] { benchmark::DoNotOptimize(Plain_Replace(floor_file, Saved_Packed())); });
    unlink(floor_file.c_str());
}
BENCHMARK(Save_Game_To_File_Over_Plain_Floor)->Unit(benchmark::kMillisecond)->Iterations(200);

// The in-memory save beside the same save followed by an unsynced replace: the least a file can
// cost above memory on this file system, so the floor of the file save's ratio.
void Unsynced_Replace_Over_Memory(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    std::string const floor_file = Host_Place("BENCHNSY.SAV");
    bench::Side_By_Side(
        state, 1.0, [&] { benchmark::DoNotOptimize(Plain_Replace(floor_file, Saved_Packed(), false)); },
        [] { benchmark::DoNotOptimize(Saved_Packed().data()); }, "saves_per_s", 1.0);
    Inverse(state);
    unlink(floor_file.c_str());
}
BENCHMARK(Unsynced_Replace_Over_Memory)->Unit(benchmark::kMillisecond)->Iterations(200);

void Save_Game_To_File_Over_Port_Layout(benchmark::State& state) {
    Save_Beside(state, [] { benchmark::DoNotOptimize(Saved().data()); });
}
BENCHMARK(Save_Game_To_File_Over_Port_Layout)->Unit(benchmark::kMillisecond)->Iterations(200);

void Load_Game_From_File(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not reach frame 599");
        return;
    }
    bench::QuietStderr quiet;
    if (!Save_Game(FILE_NAME, u"Bench", false)) {
        state.SkipWithError("the demo game was not saved");
        return;
    }
    std::vector<unsigned char> const memory = Saved();
    bench::Side_By_Side(
        state, 1.0, [] { benchmark::DoNotOptimize(Load_Game(FILE_NAME)); },
        [&] {
            tv2test::MemoryStream stream(memory);
            benchmark::DoNotOptimize(Get_All(&stream, false));
            Swizzler.Reset();
        },
        "loads_per_s", 1.0);
    Inverse(state);
}
BENCHMARK(Load_Game_From_File)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
