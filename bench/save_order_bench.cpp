// The whole game's save order beside the least a save must do: Put_All, and Get_All with the
// pointer fix-up, of the demo game grown to 2,000 objects, against writing and reading the same
// objects' images with one call each through the same kind of stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "display/display.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "files/gamefiles.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "houses/house.h"
#include "objects/abstract.h"
#include "objects/abstype.h"
#include "objects/object.h"
#include "save/register.h"
#include "save/saveload.h"
#include "save/swizzle.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_engine.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/paths.h"

namespace {

constexpr int OBJECTS = 2000;

// The demo game with vehicles added in limbo until it holds 2,000 objects.
bool Game() {
    static bool const started = [] {
        bench::QuietStderr quiet;
        if (!tv2test::Start_Demo_Engine()) return false;
        RegisterClasses();
        GameActive = true;
        if (!Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE) || UnitTypes.Count() == 0) return false;
        while (Objects.Count() < OBJECTS) new UnitClass(UnitTypes[0], PlayerPtr);
        return true;
    }();
    return started;
}

// The objects whose images the order carries: the map's cells, the game's objects, types and
// houses.
std::vector<AbstractClass*> Images() {
    std::vector<AbstractClass*> all;
    for (int i = 0; i < Map.Cells.VectorMax; i++)
        if (Map.Cells.Vector[i] != nullptr) all.push_back(Map.Cells.Vector[i]);
    for (int i = 0; i < Objects.Count(); i++) all.push_back(Objects[i]);
    for (int i = 0; i < AbstractTypes.Count(); i++) all.push_back(AbstractTypes[i]);
    for (int i = 0; i < Houses.Count(); i++) all.push_back(Houses[i]);
    return all;
}

void Save_Order_Put_All(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    std::vector<AbstractClass*> const images = Images();
    // Both write into a stream with room for the whole save: growing one is the stream's work,
    // not the save's, and the page faults of a fresh 5 MB buffer would be most of either's time.
    size_t room = 0;
    {
        tv2test::MemoryStream first;
        Put_All(&first, 0);
        room = first.bytes().size();
    }
    tv2test::MemoryStream ours_stream, reference_stream;
    ours_stream.reserve(room);
    reference_stream.reserve(room);
    state.counters["contents_bytes"] = double(room);
    bench::Side_By_Side(
        state, double(images.size()),
        [&] {
            tv2test::MemoryStream& stream = ours_stream;
            stream.clear();
            if (!Put_All(&stream, 0) || stream.bytes().size() != room) state.SkipWithError("the save failed");
        },
        [&] {
            tv2test::MemoryStream& stream = reference_stream;
            stream.clear();
            for (AbstractClass* object : images)
                stream.Write(object, ULONG(object->Fetch_Object_Size()), nullptr);
            benchmark::DoNotOptimize(stream.bytes().data());
        },
        "objects_per_s", 1.0);
}
BENCHMARK(Save_Order_Put_All)->Unit(benchmark::kMillisecond)->Iterations(100);

void Save_Order_Get_All(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    tv2test::MemoryStream saved;
    Put_All(&saved, 0);
    std::vector<unsigned char> const contents = saved.bytes();
    std::vector<AbstractClass*> const images = Images();
    std::vector<int> sizes;
    size_t total = 0;
    for (AbstractClass* object : images) {
        sizes.push_back(object->Fetch_Object_Size());
        total += size_t(sizes.back());
    }
    tv2test::MemoryStream plain;
    for (AbstractClass* object : images) plain.Write(object, ULONG(object->Fetch_Object_Size()), nullptr);
    std::vector<unsigned char> const plain_bytes = plain.bytes();
    std::vector<unsigned char> into(total);
    state.counters["contents_bytes"] = double(contents.size());
    state.counters["image_bytes"] = double(total);
    bench::Side_By_Side(
        state, double(images.size()),
        [&] {
            tv2test::MemoryStream stream(contents);
            benchmark::DoNotOptimize(Get_All(&stream, false));
            Swizzler.Reset();
        },
        [&] {
            tv2test::MemoryStream stream(plain_bytes);
            size_t at = 0;
            for (int size : sizes) {
                stream.Read(into.data() + at, ULONG(size), nullptr);
                at += size_t(size);
            }
            benchmark::DoNotOptimize(into.data());
        },
        "objects_per_s", 1.0);
}
BENCHMARK(Save_Order_Get_All)->Unit(benchmark::kMillisecond)->Iterations(60);

// A memory stream that keeps the size of each write.
class CountingStream : public tv2test::MemoryStream {
public:
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        Sizes.push_back(count);
        return MemoryStream::Write(buffer, count, written);
    }
    std::vector<ULONG> Sizes;
};

// The least the save's shape costs through the stream: the same writes, of the same sizes and
// bytes, one call each, into the same pre-sized stream. Its ratio is the floor of the stream
// interface for a save written field by field.
void Save_Order_Write_Floor(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    CountingStream counted;
    Put_All(&counted, 0);
    std::vector<ULONG> const sizes = counted.Sizes;
    std::vector<unsigned char> const bytes = counted.bytes();
    tv2test::MemoryStream ours_stream, replay_stream;
    ours_stream.reserve(bytes.size());
    replay_stream.reserve(bytes.size());
    state.counters["writes"] = double(sizes.size());
    bench::Side_By_Side(
        state, double(sizes.size()),
        [&] {
            ours_stream.clear();
            Put_All(&ours_stream, 0);
        },
        [&] {
            replay_stream.clear();
            size_t at = 0;
            for (ULONG size : sizes) {
                replay_stream.Write(bytes.data() + at, size, nullptr);
                at += size;
            }
            benchmark::DoNotOptimize(replay_stream.bytes().data());
        },
        "writes_per_s", 1.0);
}
BENCHMARK(Save_Order_Write_Floor)->Unit(benchmark::kMillisecond)->Iterations(100);

// The part of a load that no reading can avoid: the running game's 2,000 objects and map are
// ended before the saved ones are made. Clear_Scenario alone beside the same reference read; its
// ratio bounds what the whole load can reach.
void Save_Order_Load_Floor(benchmark::State& state) {
    if (!Game()) {
        state.SkipWithError("the demo game did not start");
        return;
    }
    bench::QuietStderr quiet;
    tv2test::MemoryStream saved;
    Put_All(&saved, 0);
    std::vector<unsigned char> const contents = saved.bytes();
    std::vector<AbstractClass*> const images = Images();
    std::vector<int> sizes;
    size_t total = 0;
    tv2test::MemoryStream plain;
    for (AbstractClass* object : images) {
        sizes.push_back(object->Fetch_Object_Size());
        total += size_t(sizes.back());
        plain.Write(object, ULONG(object->Fetch_Object_Size()), nullptr);
    }
    std::vector<unsigned char> const plain_bytes = plain.bytes();
    std::vector<unsigned char> into(total);
    using Clock = std::chrono::steady_clock;
    // Both halves on one core, as bench::Side_By_Side runs them.
    bench::PinnedToCore const pinned;
    double clear_seconds = 0, load_seconds = 0, reference_seconds = 0;
    for (auto _ : state) {
        tv2test::MemoryStream stream(contents);
        auto const t0 = Clock::now();
        Get_All(&stream, false);
        Swizzler.Reset();
        auto const t1 = Clock::now();
        Clear_Scenario();
        auto const t2 = Clock::now();
        tv2test::MemoryStream reference(plain_bytes);
        size_t at = 0;
        for (int size : sizes) {
            reference.Read(into.data() + at, ULONG(size), nullptr);
            at += size_t(size);
        }
        benchmark::DoNotOptimize(into.data());
        auto const t3 = Clock::now();
        load_seconds += std::chrono::duration<double>(t1 - t0).count();
        clear_seconds += std::chrono::duration<double>(t2 - t1).count();
        reference_seconds += std::chrono::duration<double>(t3 - t2).count();
    }
    // The game back for whatever runs after.
    tv2test::MemoryStream stream(contents);
    Get_All(&stream, false);
    Swizzler.Reset();
    double const n = double(state.iterations());
    state.counters["load_ms"] = load_seconds / n * 1e3;
    state.counters["clear_ms"] = clear_seconds / n * 1e3;
    state.counters["ref_ms"] = reference_seconds / n * 1e3;
    state.counters["clear_ratio"] = reference_seconds / clear_seconds;
}
BENCHMARK(Save_Order_Load_Floor)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

BENCHMARK_MAIN();
