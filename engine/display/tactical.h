// The isometric view of the battlefield: where it looks, how world positions become view pixels
// and back, the scripted scroll, the caption, the redraw lists and the frame's drawing.
#pragma once

#include <objidl.h>

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"

class AbstractClass;
class BuildingTypeClass;
class CellClass;
class ColorScheme;
class ObjectClass;
typedef struct SHPStruct ShapeSet;
class Surface;

// One rectangle of the view to redraw in the next terrain stage; with Alpha the shroud and the
// alpha layer are redrawn there too.
class ShadowControlClass;

struct DirtyAreaStruct {
    TRect<int> Rect;
    bool Alpha;
    bool operator==(DirtyAreaStruct const& other) const { return Rect == other.Rect && Alpha == other.Alpha; }
};

// An object drawn in the last frame and the map pixel it was drawn at.
struct SelectableObjectStruct {
    ObjectClass* Object;
    Point2D Position;
};
enum { SELECTABLE_LIMIT = 500 };

// A COM object as the saved game's other objects are: the factory of its class identifier makes
// one for a load, and its constructor makes it the view in use.
class Tactical : public IPersistStream {
public:
    enum {
        // The cell queue has this many slots; the last is never filled.
        DIRTY_CELL_SLOTS = 800,
        CAPTION_LENGTH = 65,
        // A countdown line's label with its time.
        TIMER_TEXT_LENGTH = 128,
        RTTI_TACTICAL = 56,
        // The Windows layout of the saved image, per edition.
        IMAGE_SIZE_BASE = 6824,
        IMAGE_SIZE_EXPANSION = 6832,
    };

    Tactical();
    // Deleting the view is how a load discards the one in use.
    virtual ~Tactical();
    Tactical(Tactical const&) = delete;
    Tactical& operator=(Tactical const&) = delete;

    static int Fetch_RTTI() { return RTTI_TACTICAL; }
    static int Fetch_Object_Size();
    // IUnknown, IPersist and IPersistStream. The view lives as long as TacticalMap holds it, so
    // references are not counted and Release never deletes it.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    // The image of the view as the Windows release lays it out; the address first.
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    // Reads an image that Save wrote, checking every field; a failed load changes nothing.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;

    void Detach(AbstractClass const* thing, bool all);

    // ---- Transforms ----
    static int Z_Lepton_To_Pixel(int z);
    static int Pixel_To_Z_Lepton(int pixel);
    // The map pixel of a world coordinate, the height raising it; reads no state of the view.
    static Point2D Coord_To_Pixel_Absolute(Coord const& coord);
    static Point2D Coord_To_Pixel_Absolute(Point2D const& leptons);
    // The pixel of a position relative to the view; true when it lies within the view's margins
    // (360 pixels to either side, 180 above and below).
    bool Coord_To_Pixel(Coord const& coord, Point2D& pixel) const;
    // A distance of screen pixels as a distance in leptons, through the view's lepton matrix.
    static TPoint2D<int> Pixel_To_Lepton(TPoint2D<int> const& pixel);
    // The ground position under a view pixel; COORD_NONE beyond the view's right or lower edge.
    Coord Pixel_To_Coord(Point2D const& pixel) const;
    // The world offset of a map pixel offset, at height 0.
    static Coord Pixel_To_Coord_Absolute(Point2D const& pixel);
    // The map pixel of a lepton position, shifted right by 512 cells' width so that every map
    // pixel has a non-negative x; reads no state of the view.
    static void Lepton_To_Map_Pixel(int x, int y, int& px, int& py);
    // The pixel offset, for 60 x 30 cells, of the cell x steps along the grid's X axis and y along
    // its Y axis.
    static void Rectangular_To_Isometric(int x, int y, int& px, int& py);
    // The cell the view shows at a point's pixel: the point's own cell unless higher ground in
    // front of it covers that pixel.
    static Cell Coord_To_Cell(Coord const& coord);
    // The cell drawn under a point of the drawing surface, honouring heights and high bridges.
    Cell Pixel_To_Cell(Point2D const& point) const;
    static int Get_Cell_Height(Coord const& coord);
    static int Get_Cell_Ramp(Coord const& coord);
    bool Is_Cell_Visible(Cell const& cell) const;

    // ---- Position ----
    Point2D Get_Tactical_Position() const { return Position; }
    Point2D Get_Relative_Tactical_Position() const { return Position - TacticalPos; }
    void Set_Tactical_Position(Point2D const& position);
    void Set_Tactical_Position(Coord const& coord);
    void Set_View_Dimensions(TRect<int> const& rect);
    void Update_Visible_Cells();
    Point2D Clamp_Pixel_To_Tactical(Point2D const& point) const;
    bool Clamp_To_Tactical_Rect(Point2D& point) const;
    Cell Clamp_Cursor_To_Tactical(Cell const& cell, int) const { return cell; }
    void Scroll_Map(FacingType facing, int distance);
    // The facing the view can really move one pixel in when asked for `facing`, or -1.
    int Scroll_Dir(FacingType facing) const;
    // Starts a scripted scroll to the coordinate; the speed index is kept within the table.
    void Setup_Trigger_Scroll(Coord const& coord, int speed);
    // The view's turn of the frame: the scripted scroll, the waypoint animation, the catch-up.
    void AI();

    // ---- Caption ----
    void Set_Caption_Text(wchar_t const* text, int frame);
    void Clear_Caption_Text();

    // ---- Redraw lists ----
    // Adds a rectangle of the view to the next terrain stage, merged with the stored ones.
    void Register_Dirty_Area(TRect<int> area, bool alpha);
    // Queues a cell for redrawing in this frame.
    void Flag_Cell(Cell const& cell);
    void Register_Dirty_Buildings(TRect<int> const& rect);
    bool Contains_Selectable_Buildings(TRect<int> const& rect) const;
    static void Reset_Dirty_Rectangles();
    // The shroud (or fog) edge frame of a cell from its neighbours: -2 for a veiled cell, -1 for
    // none, otherwise the frame of the edge piece.
    static int Cell_Shadow(Cell const& cell, bool fog);

    // ---- Drawing ----
    // One stage of the frame: 0 pans the kept picture, 1 redraws the terrain into it and copies
    // it out, 2 draws the objects, 3 all three.
    void Render(Surface* surface, bool forced, int mode);
    void Wipe_Depth(bool full, int dx, int dy, TRect<int> const& interior);
    // The terrain passes, each over the strips uncovered by a scroll (or the whole view), the
    // queued cells and the dirty areas, and their drawers of one rectangle.
    void Render_Shroud(TRect<int> const& across, TRect<int> const& down, bool full,
                       TRect<int> const& interior);
    void Render_Tiles(TRect<int> const& across, TRect<int> const& down, bool full);
    void Render_Fogged_Objects(TRect<int> const& across, TRect<int> const& down, bool full);
    void Render_Overlays(TRect<int> const& across, TRect<int> const& down, bool full);
    void Render_Terrain(TRect<int> const& across, TRect<int> const& down, bool full);
    void Render_Tile_Shadows(TRect<int> const& across, TRect<int> const& down, bool full);
    void Render_Buildings(TRect<int> const& across, TRect<int> const& down, bool full);
    void Draw_Tiles(TRect<int> const& rect);
    // A queued cell, and the twelve diagonal steps in front of it whose ground rises above it.
    void Draw_Tiles(Cell const& cell, TRect<int> const& clip);
    void Draw_Tile_Shadows(TRect<int> const& rect);
    void Draw_Overlays(TRect<int> const& rect);
    void Draw_Shroud(TRect<int> const& rect);
    void Draw_Terrain(TRect<int> const& rect);
    void Draw_Buildings(TRect<int> const& rect);
    // The box of a queued cell on the drawing surface.
    TRect<int> Cell_Box(CellClass const& cell) const;
    void Draw_Objects(bool flag);
    // The text of one countdown line, and its time alone.
    static void Timer_Text(wchar_t* out, int size, wchar_t const* text, int seconds);
    static void Timer_Value(unsigned short* out, int size, int seconds);
    // One countdown line at the view's lower right, line 0 the lowest; at 0 seconds it blinks on
    // the audio clock through the caller's toggle time and state.
    void Draw_Timer(int line, ColorScheme* scheme, int seconds, char16_t const* text,
                    unsigned long long* next_toggle, bool* blink_state);
    void Draw_Timers();
    void Draw_Screen_Text(wchar_t const* text);
    bool Draw_3D_Line(Coord const& a, Coord const& b, int colour, bool flag);
    void Draw_Sparkles(TRect<int> const& area, TRect<int> const& clip);
    // The mind-control links of the technos' controllers, outside planning mode.
    void Draw_Capture_Links();
    // Each techno's lines over the objects, in list order: the order line of the player's selected
    // objects while action lines are on and of the other houses' foot objects a detector of the
    // player's reveals, the mind-control links and (expansion) the airstrike designator's beam.
    void Draw_Techno_Lines();
    // ---- The objects drawn in the last frame, for picking and the band ----
    // Notes that the object was drawn at a view pixel; false when the record is full or the
    // pixel lies more than 32 pixels outside the view.
    bool Add_To_Selectables(ObjectClass* object, Point2D const& point);
    int Selectable_Count() const { return SelectableCount; }
    ObjectClass* Selectable_Object(int index) const;
    // The object the pointer at a view pixel picks, else the first object of the cell there.
    ObjectClass* Get_Selectable_Object(Point2D const& point) const;
    void Start_Rubber_Band(Point2D const& point);
    void Modify_Rubber_Band(Point2D const& point);
    void End_Rubber_Band();
    bool Rubber_Band_Contains_Selectable() const;
    // Without a callback, the player's selectable units inside are selected.
    void Select_Rubber_Band(void (*callback)(ObjectClass*));
    void Select_These(TRect<int> const& rect, void (*callback)(ObjectClass*));
    // Records the buildings that stand where the rectangle (view pixels, edges included) shows.
    void Add_Buildings_To_Selectable(TRect<int> const& rect);

    // ---- Markers over the map: each drawn under the objects (false) and over them (true) ----
    void Draw_Placement(bool flag);
    void Draw_Fence_Placement(bool flag, Cell const& cell);
    void Draw_Firestorm_Wall_Placement(bool flag, Cell const& cell);
    void Draw_Wall_Placement(bool flag, Cell const& cell);
    void Draw_Rally_Points(bool flag);
    // The player's waypoint paths: each marker in the pass its shroud state picks, the lines in
    // both.
    void Draw_Waypoints(bool flag);
    void Draw_Radial_Indicators();
    void Draw_Rubber_Band();
    // The cells a fence, firestorm wall or wall placed at `from` would fill toward `direction`
    // before it meets one of the player's own: none when it meets something else first or runs
    // past the type's reach.
    enum { RUN_FENCE, RUN_FIRESTORM, RUN_WALL };
    int Placement_Run(int kind, BuildingTypeClass const* type, Cell const& from, int direction, Cell* out,
                      int capacity) const;
    // The placement ring's pulse now.
    static int Radial_Pulse();
    // One of the aimed super weapon's rings: its radius in cells, its shade toward black (of 256)
    // and whether the radius is cut to whole cells.
    struct RingStruct {
        float Radius;
        int Shade;
        bool Whole;
    };
    enum { RING_LIMIT = 256 };
    // The rings of a range: one with no multiplier, else one every 1/multiplier cells from the
    // centre out, each ten shades on from the last, turning at 0 and 100.
    static int Super_Weapon_Rings(float range, int multiplier, int pulse, bool falling, RingStruct* out,
                                  int capacity);
    // Ten a call toward 100, then back toward 0.
    static void Step_Pulse(int& pulse, bool& falling);
    // Where both rings' pulses stand, and restarting them there.
    static int Weapon_Pulse();
    static void Set_Pulses(int placement, bool placement_falling, int weapon, bool weapon_falling);

    wchar_t CaptionText[CAPTION_LENGTH];
    int CaptionFrame;
    int LastAIFrame;
    short Reserved1;
    // The map pixel at the view's top-left, and where it was when the tiles were last drawn.
    Point2D TacticalPos;
    Point2D LastTacticalPos;
    // The presentation scales the frame by it; the view's own drawing does not.
    double Zoom;
    Point2D ScrollStart;
    Point2D ScrollTarget;
    float ScrollSpeed;
    float ScrollProgress;
    int DirtyCellCount;
    CellClass* DirtyCells[DIRTY_CELL_SLOTS];
    // The map pixel at the centre of the view.
    Point2D Position;
    Point2D LastCenterPos;
    Point2D PendingCenterPos;
    bool IsTilesChanged;
    bool IsToRedraw;
    bool Reserved2;
    TRect<int> VisibleCells;
    Point2D BandStart;
    Point2D BandEnd;
    int WaypointFrame;
    CDTimerClass<SystemTimerClass> WaypointTimer;
    int SelectableCount;
    SelectableObjectStruct SelectableObjects[SELECTABLE_LIMIT];

    // The areas to redraw in the next terrain stage, in view pixels.
    static DynamicVectorClass<DirtyAreaStruct> DirtyAreas;
    // Shadow-control records; nothing in the game fills or reads them.
    static DynamicVectorClass<ShadowControlClass*> ShadowControls;
    // The cursor shapes the waypoint markers come from, loaded on first use.
    static ShapeSet const* WaypointMouseShapes;

private:
    template <class Drawer>
    void Each_Area(TRect<int> const& across, TRect<int> const& down, bool full, bool areas_first,
                   bool clip_cells, Drawer draw);
    Point2D Clamped(Point2D const& point) const;
    void Pan_Picture(Surface& surface, int dx, int dy);
    void Draw_Building_Overlays();
    void Redraw_Terrain(bool full, int dx, int dy);
    void Draw_Placement_Run(int kind, bool flag, Cell const& cell);
    // The frame's objects the object stage drew, for the overlay and post passes.
    DynamicVectorClass<ObjectClass const*> Rendered;
    bool ScrolledOffScreen = false;
};

// With exactly one object selected and another player's, unselects it: true when it did.
bool Unselect_Foreign_Object();

// Screen pixels per lepton of height and back, from the engine's table sine of 60 degrees.
extern double ZPixelsPerLepton;
extern double ZLeptonsPerPixel;

// The one tactical view, null until a game makes it.
extern Tactical* TacticalMap;
// The view's own copy of the tactical rectangle.
extern TRect<int> TacticalDimensions;
#if TV2_EDITION_QM
// The objects pass's counts of the enemy order lines and the designator beams it drew since the
// start; the harness reads them: a non-zero kind answers the lines, 0 the beams.
extern int Qm_Render_Intent_Draws;
extern int Qm_Render_Laser_Draws;
int Qm_Render_Draw_Count(int kind);
#endif
