// A frame's events packed into network packets and unpacked on the receiving side, over 100,000
// seeded frames of orders and other events, beside a memcpy of the same records out and back.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/side_by_side.h"
#include "foundation/globals.h"
#include "objects/target.h"
#include "session/event_packets.h"
#include "session/queue.h"
#include "session/session.h"

namespace {

constexpr int FRAMES = 100000;
constexpr int HOUSE = 1;
constexpr int BUFFER = 558;

struct Frames {
    std::vector<EventClass> events;
    std::vector<int> starts; // each frame's first event, and the end
};

// Half unit orders to a dozen groups that come back, half other events with seeded payloads.
Frames Make_Frames() {
    std::mt19937 random(4242);
    Frames frames;
    for (int frame = 0; frame < FRAMES; frame++) {
        frames.starts.push_back(int(frames.events.size()));
        int const length = int(random() % 24);
        int const group = int(random() % 12);
        for (int i = 0; i < length; i++) {
            EventClass event;
            std::memset(static_cast<void*>(&event), 0, sizeof event);
            if (random() % 2 == 0) {
                event =
                    EventClass(HOUSE, TargetClass(Cell(short(group * 16 + i % (2 + group)), 1)), MISSION_MOVE,
                               TargetClass(), TargetClass(Cell(short(random() % 3), 7)), TargetClass());
            } else {
                event.Type = static_cast<unsigned char>(EVENT_GAMESPEED + random() % 3);
                event.ID = HOUSE;
                for (unsigned char& byte : event.EventData.Raw) byte = static_cast<unsigned char>(random());
            }
            frames.events.push_back(event);
        }
    }
    frames.starts.push_back(int(frames.events.size()));
    return frames;
}

// The reference: each frame's records copied out to a buffer and back, as a packet of whole
// records that needs no packing would be.
uint64_t Copy_Out_And_Back(Frames const& frames) {
    static EventClass out[32];
    static EventClass back[32];
    uint64_t checksum = 0;
    for (int f = 0; f < FRAMES; f++) {
        int const first = frames.starts[size_t(f)];
        size_t const n = size_t(frames.starts[size_t(f) + 1] - first);
        std::memcpy(static_cast<void*>(out), &frames.events[size_t(first)], n * sizeof(EventClass));
        benchmark::ClobberMemory();
        std::memcpy(static_cast<void*>(back), out, n * sizeof(EventClass));
        checksum += n > 0 ? back[n - 1].Type : 0;
    }
    return checksum;
}

void Event_Pack_Beside_Memcpy(benchmark::State& state) {
    Frames const frames = Make_Frames();
    Session.CommProtocol = 2;
    Session.FrameSendRate = 5;
    uint64_t checksum = 0;
    unsigned char packet[BUFFER];
    auto ours = [&] {
        Clear_Megamission_Caches();
        for (int f = 0; f < FRAMES; f++) {
            Frame = 1 + f;
            for (int i = frames.starts[size_t(f)]; i < frames.starts[size_t(f) + 1]; i++)
                OutList.Add(frames.events[size_t(i)]);
            while (OutList.Count > 0) {
                Write_Frame_Header(packet, EVENT_FRAMEINFO, HOUSE, Execution_Frame(15), 0, 0, 15);
                int count = 0;
                int const length =
                    Add_Compressed_Events(packet, BUFFER, 15, FRAME_HEADER_LENGTH, 1 << 30, &count);
                DoList.Clear();
                checksum += unsigned(Extract_Compressed_Events(packet, length, HOUSE));
                checksum += unsigned(DoList[DoList.Count - 1].Type);
                DoList.Clear();
            }
        }
    };
    auto reference = [&] { checksum += Copy_Out_And_Back(frames); };
    bench::Side_By_Side(state, double(frames.events.size()), ours, reference);
    benchmark::DoNotOptimize(checksum);
    Frame = 0;
}
BENCHMARK(Event_Pack_Beside_Memcpy)->Unit(benchmark::kMillisecond);

// The floor under the ratio above: no packet at all, only what the lists themselves cost, each
// event queued, moved to the sender's list of events to execute and added to the receiver's, beside
// the same memcpy.
void Event_Lists_Floor_Beside_Memcpy(benchmark::State& state) {
    Frames const frames = Make_Frames();
    uint64_t checksum = 0;
    auto ours = [&] {
        for (int f = 0; f < FRAMES; f++) {
            for (int i = frames.starts[size_t(f)]; i < frames.starts[size_t(f) + 1]; i++)
                OutList.Add(frames.events[size_t(i)]);
            unsigned const stamp = GetTickCount();
            while (OutList.Count > 0) {
                DoList.Add(OutList.First(), OutList.Get_Timing(0));
                DoList.Add(OutList.First(), stamp);
                OutList.Next();
            }
            checksum += unsigned(DoList.Count);
            DoList.Clear();
        }
    };
    auto reference = [&] { checksum += Copy_Out_And_Back(frames); };
    bench::Side_By_Side(state, double(frames.events.size()), ours, reference);
    benchmark::DoNotOptimize(checksum);
}
BENCHMARK(Event_Lists_Floor_Beside_Memcpy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
