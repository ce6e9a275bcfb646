// The radar's events: the places the radar points at for a while.
#pragma once

class RadarEventClass {
public:
    // Deletes every radar event.
    static void Clear();
};
