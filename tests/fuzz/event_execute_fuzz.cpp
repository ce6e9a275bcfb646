// Streams of event records, as a recording or a peer delivers them, executed one after the other
// on a small game: two houses, their factories and tanks, a bomb on a tank. Whatever the records
// name, nothing reads past a list, no object is freed twice and the game's lists stay whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/fuzz/event_world.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<uint8_t> Bytes_Of(EventClass const& event) {
    uint8_t const* bytes = reinterpret_cast<uint8_t const*>(&event);
    return std::vector<uint8_t>(bytes, bytes + sizeof event);
}

// One record of each code as its sender makes it, naming the objects of the game above.
std::vector<uint8_t> Orders() {
    The_Types();
    Start_Game();
    BuildingClass* weap = Buildings[0];
    BuildingClass* power = Buildings[1];
    UnitClass* tank = Units[0];
    UnitClass* carrier = Units[2];
    std::vector<EventClass> events = {
        EventClass(0, EVENT_POWEROFF, TargetClass(power)),
        EventClass(0, EVENT_POWERON, TargetClass(power)),
        EventClass(0, EVENT_ALLY, 1),
        EventClass(0, TargetClass(tank), MISSION_MOVE, TargetClass(), TargetClass(Cell(36, 30)),
                   TargetClass()),
        EventClass(0, EVENT_IDLE, TargetClass(tank)),
        EventClass(0, EVENT_SCATTER, TargetClass(tank)),
        EventClass(0, EVENT_DEPLOY, TargetClass(tank)),
        EventClass(1, EVENT_DETONATE, TargetClass(carrier)),
        EventClass(0, EVENT_PRODUCE, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0),
        EventClass(0, EVENT_SUSPEND, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0),
        EventClass(0, EVENT_ABANDON, RTTI_UNITTYPE, -1, 0),
        EventClass(0, EVENT_PLACE, RTTI_UNITTYPE, -1, CELL_NONE),
        EventClass(0, EVENT_PRIMARY, TargetClass(weap)),
        EventClass(0, EVENT_REPAIR, TargetClass(weap)),
        EventClass(0, EVENT_ARCHIVE, TargetClass(weap), TargetClass(Cell(33, 30))),
        EventClass(0, AnimType(-1), HousesType(1), Coord(35 * 256, 36 * 256, 0)),
        EventClass(1, EVENT_GAMESPEED, 3),
        EventClass(1, EVENT_LATENCYFUDGE, 2),
        EventClass(0, EVENT_SELLCELL, Cell(31, 31)),
        EventClass(0, EVENT_SELL, TargetClass(weap)),
        EventClass(0, EVENT_SAVEGAME),
        EventClass(0, EVENT_OPTIONS),
        EventClass(0, EVENT_PAGEUSER),
        EventClass(0, EVENT_SAVEGAME),
        EventClass(1, EVENT_REMOVEPLAYER, 1),
        EventClass(0, EVENT_ABOUTTOEXIT),
        EventClass(0, EVENT_FALLBACKHOST, 1),
        EventClass(0, EVENT_DESTRUCT),
        EventClass(0, EVENT_ALLCHEER),
        EventClass(0, EVENT_EXIT),
    };
    EventClass timing(0, EVENT_TIMING);
    timing.EventData.Timing = {45, 30, 10};
    events.push_back(timing);
    EventClass process(1, EVENT_PROCESS_TIME);
    process.EventData.ProcessTime = 20;
    events.push_back(process);
    EventClass added(1, EVENT_ADDPLAYER);
    added.EventData.AddPlayer.Pointer = 0x1234567890ull;
    events.push_back(added);
    SpecialClass flags;
    flags.Set_Word(0x1000);
    events.push_back(EventClass(1, flags));
#if TV2_EDITION_QM
    events.push_back(EventClass(0, EVENT_ABANDON_ALL, RTTI_UNITTYPE, The_Types().Tank->Fetch_Heap_ID(), 0));
#endif
    std::vector<uint8_t> out;
    for (EventClass const& event : events) {
        std::vector<uint8_t> const bytes = Bytes_Of(event);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    End_Game();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    The_Types();
    Start_Game();
    size_t const record = sizeof(EventClass);
    for (size_t at = 0; at + record <= size; at += record) {
        EventClass event;
        std::memcpy(static_cast<void*>(&event), data + at, record);
        event.Execute();
        // A record of the stream may end the frame's scenario lists only through their owners.
        if (Anims.Count() < 0 || Buildings.Count() < 0 || Units.Count() < 0) __builtin_trap();
        if (Session.FrameSendRate <= 0) __builtin_trap();
    }
    End_Game();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<uint8_t> const orders = Orders();
    FuzzSeeds seeds = {orders};
    // Each order on its own, and the whole stream twice over.
    size_t const record = sizeof(EventClass);
    for (size_t at = 0; at + record <= orders.size(); at += record)
        seeds.emplace_back(orders.begin() + long(at), orders.begin() + long(at + record));
    std::vector<uint8_t> twice = orders;
    twice.insert(twice.end(), orders.begin(), orders.end());
    seeds.push_back(twice);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const orders = Orders();
    size_t const record = sizeof(EventClass);
    std::vector<uint8_t> const flash(orders.begin() + long(15 * record), orders.begin() + long(16 * record));
    std::vector<uint8_t> const produce(orders.begin() + long(8 * record), orders.begin() + long(9 * record));
    return {{"counts: the orders of every code as often as the bytes hold", repeated({}, orders, n)},
            {"counts: a move flash per record", repeated({}, flash, n)},
            {"counts: a production order per record", repeated({}, produce, n)}};
}
