// The radar events of a saved game. A load that fails leaves the events as they were; one that
// succeeds leaves kinds and flags in range, and the loaded events then live a few radar frames
// on a small image without going outside it.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/timer.h"
#include "graphics/bsurface.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// A radar image of 40 x 30 that every input shares.
void Prepare() {
    static bool const ready = [] {
        Map.RadarSurface = new BSurface(40, 30, 2);
        Map.RadarSurface->Fill(0);
        size_t const bytes = size_t(40) * 30 / 8 + 1;
        Map.PendingBits = new unsigned char[bytes];
        std::memset(Map.PendingBits, 0, bytes);
        Map.ImageRect = TRect<int>(0, 0, 40, 30);
        Map.Scale = 1.0f;
        Map.OffsetX = 10;
        Map.Mode = 1;
        Map.ActivationState = 1;
        Frame = 100;
        return true;
    }();
    (void)ready;
}

void Forget_Frame() {
    Map.PendingPixels.Reset_Active();
    std::memset(Map.PendingBits, 0, size_t(40) * 30 / 8 + 1);
}

std::vector<uint8_t> Saved_Events(std::vector<std::pair<RadarEventType, Cell>> const& events, int passes) {
    Prepare();
    RadarEventClass::Clear();
    for (auto const& e : events) Submit_Radar_Event(e.first, e.second);
    for (int i = 0; i < passes; ++i) {
        Process_Radar_Events();
        ++Frame;
    }
    Forget_Frame();
    tv2test::MemoryStream stream;
    if (!RadarEventClass::Save(&stream)) std::abort();
    RadarEventClass::Clear();
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    // One event the input must either replace whole or leave as it is.
    RadarEventClass::Clear();
    Submit_Radar_Event(RADAREVENT_BUILDING_CAPTURED, Cell(12, 7));
    RadarEventClass* const kept = RadarEventClass::RadarEvents[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    if (!RadarEventClass::Load(&stream)) {
        if (RadarEventClass::RadarEvents.Count() != 1 || RadarEventClass::RadarEvents[0] != kept)
            __builtin_trap();
    } else {
        for (int i = 0; i < RadarEventClass::RadarEvents.Count(); ++i) {
            RadarEventClass const* e = RadarEventClass::RadarEvents[i];
            if (e->Type < 0 || e->Type >= RADAREVENT_COUNT) __builtin_trap();
        }
        for (int pass = 0; pass < 3; ++pass) {
            Process_Radar_Events();
            for (int i = 0; i < Map.PendingPixels.Count(); ++i) {
                Point2D const p = Map.PendingPixels[i];
                if (p.X < 0 || p.Y < 0 || p.X >= 40 || p.Y >= 30) __builtin_trap();
            }
            Forget_Frame();
            RadarEventClass::Draw_Events();
            RadarEventClass::Remove_Finished();
            Frame += 300;
        }
        Frame = 100;
    }
    RadarEventClass::Clear();
    Forget_Frame();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved_Events({}, 0), Saved_Events({{RADAREVENT_BASE_UNDER_ATTACK, Cell(20, 10)}}, 3),
            Saved_Events({{RADAREVENT_SENSED, Cell(5, 5)},
                          {RADAREVENT_UNIT_LOST, Cell(30, 2)},
                          {RADAREVENT_BEACON_PLACED, Cell(15, 14)}},
                         40)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // As many events as the bytes hold, each a valid settled record.
    std::vector<uint8_t> const one = Saved_Events({{RADAREVENT_SCRIPTED_0, Cell(20, 10)}}, 60);
    std::vector<uint8_t> const record(one.begin() + 4, one.begin() + 4 + 64);
    int const count = int((n - 8) / 64);
    std::vector<uint8_t> big;
    put32(big, uint32_t(count));
    for (int i = 0; i < count; ++i) big.insert(big.end(), record.begin(), record.end());
    put32(big, 0);
    return {{"count: the most events the bytes hold", big}};
}
