// The load list reads the summary of every save: 200 saves of 64 KiB, read through
// Get_Savefile_Info, beside opening and releasing the same files (what the list cannot avoid).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "objidl.h"
#include "save/saveload.h"
#include "save/saveversioninfo.h"
#include "tests/fixtures/game_tree.h"

namespace {

constexpr int SAVES = 200;

struct Saves {
    // Declared first, so that it is constructed before the constructor's body creates any save.
    tv2test::GameTree tree;
    std::vector<std::string> names;
    std::vector<std::u16string> wide_names;

    Saves() {
        std::vector<unsigned char> contents(64 * 1024);
        // Carried on from save to save, so each gets different contents, yet the same ones on
        // every run.
        uint32_t x = 1;
        for (int i = 0; i < SAVES; i++) {
            char name[16];
            // The number is in hexadecimal: 199 gives SAVE00C7.SAV, 12 characters and the
            // terminator, which fits the 16.
            std::snprintf(name, sizeof name, "SAVE%04X.SAV", unsigned(i));
            names.push_back(name);
            // Widens character by character, which is enough because the names are plain ASCII.
            wide_names.emplace_back(names.back().begin(), names.back().end());
            IStorage* storage = nullptr;
            // A save that cannot be created is passed over, but its name is already in both lists,
            // so both halves still try it.
            if (StgCreateDocfile(wide_names.back().c_str(), 0x1012, 0, &storage) != S_OK) continue;
            SaveVersionInfo info;
            info.Set_Scenario_Description(u"A mission saved for the list");
            info.Set_Player_House(u"House");
            info.Set_Internal_Version(166092);
            info.Set_Version(1);
            info.Set_Executable_Name("GAME.EXE");
            info.Set_Scenario_Number(i);
            info.Save(storage);
            for (auto& b : contents) {
                x = x * 1103515245u + 12345u;
                // Takes the top byte, since the low bits of such a generator repeat after short
                // periods.
                b = static_cast<unsigned char>(x >> 24);
            }
            IStream* stream = nullptr;
            if (storage->CreateStream(u"CONTENTS", 0x1012, 0, 0, &stream) == S_OK) {
                stream->Write(contents.data(), ULONG(contents.size()), nullptr);
                stream->Release();
            }
            storage->Commit(0);
            storage->Release();
        }
    }
};

void save_summary_list(benchmark::State& state) {
    bench::QuietStderr quiet;
    // Static, because the library may call this function several times while it settles the
    // iteration count; the 200 files are written once. It comes after the silencing, which
    // therefore covers the building too.
    static Saves saves;
    int listed = 0;
    bench::Side_By_Side(
        state, SAVES,
        [&] {
            for (const std::string& name : saves.names) {
                SaveVersionInfo info;
                listed += Get_Savefile_Info(name.c_str(), &info) ? 1 : 0;
            }
        },
        [&] {
            for (const std::u16string& name : saves.wide_names) {
                IStorage* storage = nullptr;
                if (StgOpenStorage(name.c_str(), nullptr, 0x12, nullptr, 0, &storage) == S_OK)
                    storage->Release();
            }
        },
        "saves_per_s", 1);
    // Fails the run only if not one summary was read; a partial failure still gives a rate.
    if (listed == 0) state.SkipWithError("no save was listed");
}
BENCHMARK(save_summary_list)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
