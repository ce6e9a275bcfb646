// The radar's events: the places the radar points at for a while.
#pragma once

class RadarEventClass {
public:
    // Deletes every radar event.
    static void Clear();
    // Forgets the cells the radar events last pointed at.
    static void Reset_Radar_Event_Cells();
};
