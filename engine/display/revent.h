// The radar's events: the places the radar points at for a while.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "objidl.h"

// The kinds of radar event, by the numbers the radar knows them by.
enum RadarEventType : int {
    RADAREVENT_BASE_UNDER_ATTACK = 3,
    RADAREVENT_HARVESTER_UNDER_ATTACK = 4,
    RADAREVENT_UNIT_READY = 6,
    RADAREVENT_BUILDING_INFILTRATED = 9,
    RADAREVENT_BUILDING_CAPTURED = 10,
    RADAREVENT_BEACON = 11,
    RADAREVENT_NUKE = 13,
    RADAREVENT_GARRISON_ABANDONED = 15,
    RADAREVENT_ALLY_UNDER_ATTACK = 16,
};

// Posts a radar event at a cell; true when the radar took it (one of its kind close by suppresses it).
bool Submit_Radar_Event(RadarEventType type, Cell const& cell);

// The events posted to the stand-in radar, in order, for the tests of their callers.
struct RadarEventCall {
    RadarEventType Type;
    Cell Where;
    bool operator==(RadarEventCall const& other) const { return Type == other.Type && Where == other.Where; }
    bool operator!=(RadarEventCall const& other) const { return !(*this == other); }
};
extern DynamicVectorClass<RadarEventCall> RadarEventCalls;

// The cells the stand-in of RadarEventClass::Record_Event_Cell was given, in order, for the tests
// of its callers.
extern DynamicVectorClass<Cell> RecordedEventCells;

class RadarEventClass {
public:
    // Deletes every radar event.
    static void Clear();
    // Forgets the cells the radar events last pointed at.
    static void Reset_Radar_Event_Cells();
    // Keeps the cell as the newest the radar may be sent back to, without an event.
    static void Record_Event_Cell(Cell const& cell);
    // The events of a saved game; true when all were written or read.
    static bool Save(IStream* stream);
    static bool Load(IStream* stream);
    // The newest remembered cell, and each call after it one older; CELL_NONE with none.
    static Cell Recall_Radar_Event_Cell();
    static Cell Recall_Previous_Radar_Event_Cell();
};
