// The radar's live events and its ring of recent cells as the tests of their callers read them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "display/revent.h"

namespace tv2test {

// A live event's kind and cell.
struct RadarEventAt {
    RadarEventType Type;
    Cell Where;
    bool operator==(RadarEventAt const& other) const { return Type == other.Type && Where == other.Where; }
    bool operator!=(RadarEventAt const& other) const { return !(*this == other); }
};

// The live events in creation order, read as a list.
struct LiveRadarEventList {
    int Count() const { return RadarEventClass::RadarEvents.Count(); }
    RadarEventAt operator[](int i) const {
        RadarEventClass const* event = RadarEventClass::RadarEvents[i];
        return {event->Type, event->Cell};
    }
    // No live event and an empty ring, as at a scenario's start.
    void Clear() const {
        RadarEventClass::Clear();
        RadarEventClass::Reset_Radar_Event_Cells();
    }
};
inline constexpr LiveRadarEventList LiveRadarEvents{};

// The ring's cells, oldest first.
inline std::vector<Cell> Recent_Event_Cells() {
    std::vector<Cell> cells;
    if (RecentRadarEventNewest < 0) return cells;
    for (int i = 1; i <= RECENT_RADAR_EVENT_CELLS; ++i) {
        Cell const cell = RecentRadarEventCells[(RecentRadarEventNewest + i) % RECENT_RADAR_EVENT_CELLS];
        if (cell != CELL_NONE) cells.push_back(cell);
    }
    return cells;
}

// The ring read as a list, oldest first; clearing empties it.
struct RecentEventCellList {
    int Count() const { return int(Recent_Event_Cells().size()); }
    Cell operator[](int i) const { return Recent_Event_Cells()[size_t(i)]; }
    void Clear() const { RadarEventClass::Reset_Radar_Event_Cells(); }
};
inline constexpr RecentEventCellList RecordedEventCells{};

// The events a program's cases leave live are deleted when its cases end, as a scenario's end
// deletes them; a program holding this header needs no clearing of its own for that.
class RadarEventsEnvironment : public ::testing::Environment {
public:
    void TearDown() override { RadarEventClass::Clear(); }
};
inline ::testing::Environment* const RadarEventsCleanup =
    ::testing::AddGlobalTestEnvironment(new RadarEventsEnvironment);

} // namespace tv2test
