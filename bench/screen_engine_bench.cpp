// The screen engine's dirty rectangles: a million additions against twenty pending rectangles
// that none of them touches (the full list's path: every join test, then the smallest box),
// beside a plain loop that only forms the bounding box with each of the twenty.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "foundation/point.h"
#include "screens/msengine.h"

namespace {

using Rect = TRect<int>;
constexpr int CALLS = 1000000;
constexpr int PENDING = 20;

struct Data {
    Rect pending[PENDING];
    std::vector<Rect> added;
    Data() {
        // Squares 100 apart; each addition lies between them, touching none.
        for (int i = 0; i < PENDING; ++i) pending[i] = {(i % 5) * 100, (i / 5) * 100, 4, 4};
        for (int i = 0; i < 1024; ++i)
            added.push_back({(i % 5) * 100 + 40 + i % 13, (i / 5 % 4) * 100 + 40, 6, 5});
    }
};

void BM_AddUpdateRect(benchmark::State& state) {
    Data const data;
    MSEngine engine;
    long long sink = 0;
    auto ours = [&] {
        for (int n = 0; n < CALLS; ++n) {
            for (int i = 0; i < PENDING; ++i) engine.UpdateRects[i] = data.pending[i];
            engine.UpdateRectCount = PENDING;
            engine.Add_Update_Rect(data.added[size_t(n) & 1023]);
            sink += engine.UpdateRects[n % PENDING].Width;
        }
        benchmark::DoNotOptimize(sink);
    };
    Rect work[PENDING];
    auto reference = [&] {
        for (int n = 0; n < CALLS; ++n) {
            for (int i = 0; i < PENDING; ++i) work[i] = data.pending[i];
            Rect const& add = data.added[size_t(n) & 1023];
            int best = 0;
            long long best_area = -1;
            Rect best_box{};
            for (int i = 0; i < PENDING; ++i) {
                Rect const& r = work[i];
                int const x0 = r.X < add.X ? r.X : add.X, y0 = r.Y < add.Y ? r.Y : add.Y;
                int const x1 = r.X + r.Width > add.X + add.Width ? r.X + r.Width : add.X + add.Width;
                int const y1 = r.Y + r.Height > add.Y + add.Height ? r.Y + r.Height : add.Y + add.Height;
                long long const area = (long long)(x1 - x0) * (y1 - y0);
                if (best_area < 0 || area < best_area) {
                    best = i;
                    best_area = area;
                    best_box = {x0, y0, x1 - x0, y1 - y0};
                }
            }
            work[best] = best_box;
            sink += work[n % PENDING].Width;
        }
        benchmark::DoNotOptimize(sink);
    };
    bench::Side_By_Side(state, CALLS, ours, reference, "Mcalls", 1e6);
}
BENCHMARK(BM_AddUpdateRect)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
