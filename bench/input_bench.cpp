// The frame's key dispatch over 100,000 key events with 200 bindings, beside 100,000 plain look-ups
// of the same keys in the same index: the ratio is the reference's time over ours (the dispatch,
// with its chat step, its second look-up and the command's rules, costs at most 2 times the
// look-ups).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "game/mainloop.h"
#include "input/command.h"
#include "input/keyboard.h"

namespace {

constexpr int EVENTS = 100000;
constexpr int BINDINGS = 200;

// A command that only counts its runs, so that the dispatch is what is timed.
class CountingCommand : public CommandClass {
public:
    char const* Get_Unique_Name() const override { return "Counting"; }
    WCHAR const* Get_Display_Name() const override { return u"Counting"; }
    WCHAR const* Get_Category() const override { return u"Bench"; }
    WCHAR const* Get_Description() const override { return u""; }
    void Execute(int) const override { Runs++; }
    mutable long Runs = 0;
};

void BM_KeyDispatch(benchmark::State& state) {
    bench::QuietStderr quiet;
    CountingCommand command;
    // Letters and digits with no modifier, Shift, Control, Alt and Shift+Control: not the frame's
    // own keys (Tab, Escape, the arrows).
    std::vector<int> keys;
    for (int modifiers : {0, 0x100, 0x200, 0x400, 0x300}) {
        for (int code = 0x30; code <= 0x5A && int(keys.size()) < BINDINGS; code++) {
            if (code > 0x39 && code < 0x41) continue;
            keys.push_back(code | modifiers);
        }
    }
    HotkeyCommands.Clear();
    for (int key : keys) HotkeyCommands.Add_Index(key, &command);

    // Runs of a held key, presses and releases of bound keys, and unbound keys, from a fixed
    // generator.
    std::vector<int> events;
    unsigned seed = 12345;
    while (int(events.size()) < EVENTS) {
        seed = seed * 1103515245u + 12345u;
        int const key = keys[(seed >> 8) % keys.size()];
        int const run = 1 + int((seed >> 20) % 4);
        for (int i = 0; i < run && int(events.size()) < EVENTS; i++) events.push_back(key);
        if ((seed & 3) == 0 && int(events.size()) < EVENTS) events.push_back(key | 0x800);
        if ((seed & 7) == 1 && int(events.size()) < EVENTS) events.push_back(0x70 + int(seed >> 28));
    }

    long found = 0;
    bench::Side_By_Side(
        state, EVENTS,
        [&] {
            for (int event : events) {
                int key = event;
                Keyboard_Process(key);
            }
        },
        [&] {
            for (int event : events) {
                int const key = event & ~0x800;
                if (HotkeyCommands.Is_Present(key)) found += HotkeyCommands[key] != nullptr;
            }
            benchmark::DoNotOptimize(found);
        },
        "Mevents");
    benchmark::DoNotOptimize(command.Runs);
    HotkeyCommands.Clear();
}

BENCHMARK(BM_KeyDispatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
