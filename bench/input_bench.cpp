// The frame's key dispatch over 100,000 key events with 200 bindings, beside 100,000 plain look-ups
// of the same keys in the same index: the ratio is the reference's time over ours (the dispatch,
// with its chat step, its second look-up and the command's rules, costs at most 2 times the
// look-ups). Combatant select over 500 of the player's tanks on screen, beside a plain loop over
// the same tanks testing the same flags (a first estimate: at most 3 times).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/side_by_side.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/helpers.h"
#include "game/mainloop.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"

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

constexpr int TANKS = 500;

// The player's tanks recorded on screen, with a view, for as long as it lives.
class TankField {
public:
    TankField() {
        Rule = new RulesClass;
        type = new UnitTypeClass("BENCHTANK");
        type->IsSelectableCombatant = true;
        house = new HouseClass(new HouseTypeClass("Benchland"));
        house->PlayerControl = true;
        PlayerPtr = house;
        saved_rect = TacticalRect;
        TacticalRect = TRect<int>(0, 0, 800, 600);
        view = new Tactical;
        TacticalMap = view;
        for (int i = 0; i < TANKS; i++) {
            auto* tank = new UnitClass(type, house);
            tank->IsInLimbo = false;
            tank->IsDiscoveredByPlayer = true;
            tanks.push_back(tank);
            view->Add_To_Selectables(tank, Point2D{i % 800, i / 800});
        }
        AllowVoice = false;
    }
    ~TankField() {
        Unselect_All();
        Free_Type_Select_List();
        TacticalMap = nullptr;
        delete view;
        TacticalRect = saved_rect;
        for (UnitClass* tank : tanks) {
            tank->IsInLimbo = true;
            delete tank;
        }
        PlayerPtr = nullptr;
        delete house;
        AllowVoice = true;
    }
    TankField(TankField const&) = delete;
    TankField& operator=(TankField const&) = delete;

    // The plain loop: the flags combatant select tests, counted.
    long Count_Flags() const {
        long taken = 0;
        for (UnitClass const* tank : tanks) {
            HouseClass const* const owner = tank->House;
            TechnoTypeClass const* const kind = tank->Techno_Type_Class();
            if (tank->IsAlive && owner != nullptr && owner->PlayerControl &&
                tank->What_Am_I() != RTTI_BUILDING && kind != nullptr && kind->IsSelectableCombatant &&
                !tank->IsSelected)
                taken++;
        }
        return taken;
    }

    UnitTypeClass* type = nullptr;
    HouseClass* house = nullptr;
    Tactical* view = nullptr;
    TRect<int> saved_rect;
    std::vector<UnitClass*> tanks;
};

void BM_CombatantSelect(benchmark::State& state) {
    bench::QuietStderr quiet;
    TankField field;
    long taken = 0;
    bench::Side_By_Side(
        state, TANKS,
        [&] {
            // Every press after the first is map-wide: it unselects and selects every tank.
            Select_All_Combatants(true);
            taken += CurrentObject.Count();
        },
        [&] {
            taken += field.Count_Flags();
            benchmark::DoNotOptimize(taken);
        },
        "Mtanks");
    benchmark::DoNotOptimize(taken);
}

BENCHMARK(BM_CombatantSelect)->Unit(benchmark::kMicrosecond);

// What any press that replaces the selection costs: unselecting the 500 and selecting them again,
// beside the same plain loop.
void BM_CombatantSelect_Floor(benchmark::State& state) {
    bench::QuietStderr quiet;
    TankField field;
    long taken = 0;
    bench::Side_By_Side(
        state, TANKS,
        [&] {
            Unselect_All();
            for (UnitClass* tank : field.tanks) tank->Select();
            taken += CurrentObject.Count();
        },
        [&] {
            taken += field.Count_Flags();
            benchmark::DoNotOptimize(taken);
        },
        "Mtanks");
    benchmark::DoNotOptimize(taken);
}

BENCHMARK(BM_CombatantSelect_Floor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
