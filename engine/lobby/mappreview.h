// The small picture of a map that the lobby's dialogs and the random map dialog show, rendered
// from the loaded map's cells and start waypoints.
#pragma once

class DSurface;

class MapPreviewClass {
public:
    MapPreviewClass() = default;
    ~MapPreviewClass();
    MapPreviewClass(MapPreviewClass const&) = delete;
    MapPreviewClass& operator=(MapPreviewClass const&) = delete;

    // A new image from the cells inside the visible map: two pixels a cell, terrain and overlay
    // tints, and a red square at each valid start waypoint 0 to 7.
    void Create_Preview();

    // Owned; none until a picture is made.
    DSurface* Image = nullptr;
};
