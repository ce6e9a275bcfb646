// The gadget chain's input walk over 300 gadgets with the pointer moving and no event, beside a
// plain loop doing the same 300 rectangle tests and area comparisons on an array of rectangles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "display/bkmous.h"
#include "gadgets/gadget.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"

namespace {

constexpr int GADGETS = 300;

struct Rect {
    int X, Y, Width, Height;
};

// A grid of buttons over an 800 x 600 screen, some nested in larger panels.
Rect Layout(int i) {
    if (i % 10 == 0) return Rect{(i / 10) % 8 * 100, (i / 80) * 150, 100, 150};
    return Rect{(i * 37) % 780, (i * 53) % 580, 20 + i % 30, 20 + i % 17};
}

void BM_InputWalk(benchmark::State& state) {
    bench::QuietStderr quiet;
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    BKKeyboardClass* const saved_keyboard = Keyboard;
    Keyboard = nullptr; // no event: the walk sees the buttons' states on every gadget
    BKMouseClass cursor(nullptr, nullptr);
    BKMouseClass* const saved_cursor = MouseCursor;
    MouseCursor = &cursor;

    std::vector<std::unique_ptr<ControlClass>> chain;
    std::vector<Rect> rects;
    for (int i = 0; i < GADGETS; ++i) {
        Rect const r = Layout(i);
        rects.push_back(r);
        chain.push_back(std::make_unique<ControlClass>(unsigned(i + 1), r.X, r.Y, r.Width, r.Height,
                                                       unsigned(INPUT_LEFT_PRESS)));
        if (i > 0) chain.back()->Add_Tail(*chain.front());
    }
    GadgetClass* const head = chain.front().get();
    head->Input(); // the first call on a chain draws it whole

    unsigned step = 0;
    auto point = [&step] {
        ++step;
        return std::pair<int, int>{int(step * 7 % 800), int(step * 13 % 600)};
    };
    long long sink = 0;
    auto ours = [&] {
        auto const [x, y] = point();
        cursor.MouseX = x;
        cursor.MouseY = y;
        sink += head->Input();
        sink += GadgetClass::MouseOver != nullptr;
    };
    // The hover search and the walk's point tests, on plain rectangles.
    auto reference = [&] {
        auto const [x, y] = point();
        long long best_area = 800LL * 600;
        Rect const* best = nullptr;
        for (Rect const& r : rects) {
            if (x < r.X || y < r.Y || x >= r.X + r.Width || y >= r.Y + r.Height) continue;
            long long const area = static_cast<long long>(r.Width) * r.Height;
            if (area <= best_area) {
                best_area = area;
                best = &r;
            }
        }
        int taken = 0;
        for (Rect const& r : rects)
            taken += unsigned(x - r.X) < unsigned(r.Width) && unsigned(y - r.Y) < unsigned(r.Height);
        sink += taken + (best != nullptr);
        benchmark::DoNotOptimize(best);
    };
    bench::Side_By_Side(state, GADGETS, ours, reference, "gadgets_per_us", 1e6);
    benchmark::DoNotOptimize(sink);
    GadgetClass::StuckOn = GadgetClass::LastList = GadgetClass::Focused = GadgetClass::MouseOver = nullptr;
    chain.clear();
    MouseCursor = saved_cursor;
    Keyboard = saved_keyboard;
}
BENCHMARK(BM_InputWalk);

} // namespace

BENCHMARK_MAIN();
