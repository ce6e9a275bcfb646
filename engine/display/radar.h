// The radar layer of the display chain, as far as the map layer calls it.
#pragma once

#include "display/display.h"
#include "foundation/point.h"
#include "foundation/vector.h"

class BuildingTypeClass;
class TechnoClass;

// What the stand-in radar was asked of techno dots, in order, for the tests of their callers.
struct RadarPlotCall {
    enum CallType { TRACK, UNTRACK, PIXEL };
    CallType Call;
    TechnoClass const* Techno;
    Point2D Pixel;
    bool operator==(RadarPlotCall const& other) const {
        return Call == other.Call && Techno == other.Techno && Pixel == other.Pixel;
    }
};
extern DynamicVectorClass<RadarPlotCall> RadarPlotCalls;
// The stand-in radar's state, settable, and the switches it was asked for, in order, for the
// tests of their callers.
extern bool RadarExisting;
extern DynamicVectorClass<bool> RadarToggles;

class RadarClass : public DisplayClass {
public:
    RadarClass() = default;
    RadarClass(NoInitClass const& x) : DisplayClass(x) {}

    // Queues a cell for redrawing on the radar; the stand-in keeps the list for whoever looks.
    void Radar_Background(Cell const& cell);
    // Frees the radar's picture and its queue.
    void Clear_Radar();
    // Redraws a cell's radar pixels; redraws the whole radar.
    void Radar_Cell(Cell const& cell);
    void Complete_Radar_Refresh();
    // Repairs the radar picture after a loaded game.
    void Post_Load_Radar_Fixup();
    // The radar pixel a point shows at; `clip` keeps it within the radar's picture.
    Point2D Coord_To_Radar_Pixel(Coord const& coord, bool clip) const;
    // A techno's dot added at a pixel, taken off it, and a pixel redrawn.
    void Radar_Track(TechnoClass* techno, Point2D const& pixel);
    void Radar_Untrack(TechnoClass* techno, Point2D const& pixel);
    void Radar_Pixel(Point2D const& pixel);
    // A building type's dots, as pixel offsets from its radar pixel.
    DynamicVectorClass<Point2D> const& Get_Foundation(BuildingTypeClass const* type) const;
    // The pixel lies in the part of the radar picture shown now.
    bool Is_Radar_Pixel_Shown(Point2D const& pixel) const;
    // Whether the radar is up, and switching it up or down.
    bool Is_Radar_Existing() const;
    void Toggle_Radar(bool on);
    // The diplomacy dialog's player rows follow the houses' state.
    void Update_Diplomacy_Rows(HWND window);

    // The radar's buttons go into the gadget list with the sidebar (true) or out of it.
    void Set_Buttons(bool shown);

    DynamicVectorClass<Cell> RadarQueue;
    // The part of the sidebar's surface to copy to the screen this frame.
    TRect<int> DirtyRect = TRect<int>(0, 0, 0, 0);
};
