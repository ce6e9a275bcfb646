// The radar's events: squares that close in on the places the player should look at, and the
// ring of recent places the jump key walks back through.
#pragma once

#include <objidl.h>
#include <windows.h>

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"

// The kinds of radar event, by the numbers the radar knows them by.
enum RadarEventType : int {
    RADAREVENT_NONE = -1,
    RADAREVENT_SCRIPTED_0 = 0,
    RADAREVENT_SCRIPTED_1 = 1,
    RADAREVENT_SCRIPTED_2 = 2,
    RADAREVENT_BASE_UNDER_ATTACK = 3,
    RADAREVENT_HARVESTER_UNDER_ATTACK = 4,
    RADAREVENT_SENSED = 5,
    RADAREVENT_UNIT_READY = 6,
    RADAREVENT_UNIT_LOST = 7,
    RADAREVENT_UNIT_REPAIRED = 8,
    RADAREVENT_BUILDING_SPIED = 9,
    RADAREVENT_BUILDING_CAPTURED = 10,
    RADAREVENT_BEACON_PLACED = 11,
    RADAREVENT_BUILDING_REVEALED = 12,
    RADAREVENT_SUPERWEAPON_LAUNCHED = 13,
    RADAREVENT_BRIDGE_REPAIRED = 14,
    RADAREVENT_STRUCTURE_ABANDONED = 15,
    RADAREVENT_ALLY_BASE_UNDER_ATTACK = 16,
    RADAREVENT_COUNT = 17,
};

// Each kind's row of the built-in table.
struct RadarEventTypeStruct {
    int SuppressionDistance;
    int VisibilityDuration;
    int Duration;
    bool Suppressible;
};
extern RadarEventTypeStruct const RadarEventTable[RADAREVENT_COUNT];
extern char const* const RadarEventNames[RADAREVENT_COUNT];

// Creates an event unless one of its suppressing kind lives close by; true when created.
bool Submit_Radar_Event(RadarEventType type, Cell const& cell);
// The suppression test alone (the middle argument is not used).
bool Try_Suppress_Radar_Event(RadarEventType type, int, Cell const& cell);
bool Can_Suppress_Radar_Event(RadarEventType type);
// One step of every live event, at the start of each radar draw pass.
void Process_Radar_Events();
bool No_Radar_Events_Submitted();
void Clear_Radar_Events();
// The line walker's callback: queues one image pixel for the radar's next replot.
void Plot_Radar_Event_Point(Point2D const& pixel);

class RadarEventClass {
public:
    RadarEventClass(RadarEventType type, ::Cell const& cell);
    ~RadarEventClass();
    RadarEventClass(RadarEventClass const&) = delete;
    RadarEventClass& operator=(RadarEventClass const&) = delete;

    int Get_Suppression_Distance() const;
    int Get_Visibility_Duration() const;
    int Get_Duration() const;
    // The kind's colours as 0xRRGGBB; 0 for kinds that draw nothing.
    unsigned Get_Max_Color() const;
    unsigned Get_Min_Color() const;
    // The square's four corners relative to Pixel, in the order its sides join them.
    void Get_Event_Rect(Point2D (&corners)[4]) const;

    void Process();
    // Queues the square's pixels as drawn now, so that the radar repaints what lies under them.
    void Plot() const;
    void Draw() const;
    // Still to be drawn: closing in, or settled with visibility left.
    bool Is_Shown() const { return IsClosingIn || VisibilityTimer.Value() > 0; }
    bool Is_Finished() const { return !IsClosingIn && DurationTimer.Value() <= 0; }

    // Deletes every radar event.
    static void Clear();
    static void Draw_Events();
    static void Remove_Finished();
    // Forgets the cells the radar events last pointed at.
    static void Reset_Radar_Event_Cells();
    // Keeps the cell as the newest the radar may be sent back to, without an event.
    static void Record_Event_Cell(::Cell const& cell);
    // The newest remembered cell, and the one before the last recalled; CELL_NONE when none.
    static ::Cell Recall_Radar_Event_Cell();
    static ::Cell Recall_Previous_Radar_Event_Cell();
    // The live events and LastRadarEventCell; a load that fails changes nothing.
    static bool Save(IStream* stream);
    static bool Load(IStream* stream);

    RadarEventType Type;
    Point2D Pixel;
    float Radius;
    float Rotation;
    float RotationSpeed;
    float ColorPhase;
    float ColorSpeed;
    ::Cell Cell;
    CDTimerClass<FrameTimerClass> DurationTimer;
    CDTimerClass<FrameTimerClass> VisibilityTimer;
    bool IsClosingIn;
    bool IsVisible;

    static DynamicVectorClass<RadarEventClass*> RadarEvents;

private:
    struct Loaded {};
    // An event built from saved fields: listed, but nothing goes into the ring.
    explicit RadarEventClass(Loaded);
    void Sides(Point2D (&from)[4], Point2D (&to)[4]) const;
    void Dirty_Corners(Point2D const (&from)[4], Point2D const (&to)[4]) const;
};

enum { RECENT_RADAR_EVENT_CELLS = 8 };
extern ::Cell RecentRadarEventCells[RECENT_RADAR_EVENT_CELLS];
extern int RecentRadarEventNewest;
extern int RecentRadarEventCurrent;
extern ::Cell LastRadarEventCell;
