// The display layer of the map's class chain, as far as the map, the detaching of dying things
// and the frame need it: the placement that waits for the player, the five drawing layers, the
// view's scrolling and following, and the shroud's and fog's regrowth.
#pragma once

#include "foundation/point.h"
#include "game/layer.h"
#include "gadgets/gadget.h"
#include "map/map.h"

class HXINIClass;
class ObjectClass;
class TechnoClass;
class ObjectTypeClass;
typedef struct SHPStruct ShapeSet;
class Surface;
class WaypointClass;

class DisplayClass : public MapClass {
public:
    DisplayClass() : PendingObject(nullptr), PendingObjectType(nullptr) {}
    DisplayClass(NoInitClass const& x) : MapClass(x) {}

    // Loads the placement and shadow shapes and sets the view to the title-screen area.
    void One_Time() override;
    // Forgets the pending placement and the modes and empties the layers.
    void Init_Clear() override;
    // The view's rectangle under the map zoom, with depth and alpha buffers of its size.
    void Set_View_Dimensions(TRect<int> const& rect);

    // The map file's [Map] section, [CellTags] and the packed cell sections; false when the
    // map's size is none this table can hold.
    bool Read_INI(HXINIClass& ini);
    void Write_INI(HXINIClass& ini);
    // [CellTags]: each cell named gets its tag type's tag, placed there; written from the cells.
    void Read_Cell_Tags(HXINIClass& ini);
    void Write_Cell_Tags(HXINIClass& ini);

    // The cells of the placement footprint, ended by (32767, 32767); null clears it. The copy
    // footprint is the placement last sent, shown until its event runs.
    void Set_Cursor_Shape(Cell const* list);
    void Set_Copy_Cursor_Shape(Cell const* list);
    // Sets or clears the footprint's mark in its cells on the map, the footprint's origin at the
    // cell; nothing for CELL_NONE.
    void Cursor_Mark(Cell const& origin, bool set);
    void Mark_Foundation_Copy(Cell const& origin, bool set);
    // The footprint's width and height; (1, 1) for an empty one, (0, 0) for none.
    Cell Get_Occupy_Dimensions(Cell const* list) const;
    // Whether the player may place the type's footprint at the origin: next to a base, and not
    // under the shroud unless the building turns into a tile.
    bool Passes_Proximity_Check(ObjectTypeClass const* type, HousesType house, Cell const* list,
                                Cell const& origin) const;
    bool Passes_Shroud_Check(ObjectTypeClass const* type, HousesType house, Cell const* list,
                             Cell const& origin) const;
    // Reveals what the player's objects see as a scenario starts.
    void Reveal_Technos();
    // Moves the placement cursor; with no footprint shown it only stores the cell.
    void Set_Cursor_Pos(Cell const& cell);

    // Files the object in the drawing layer it is in now, the ground layer in drawing order;
    // takes it out of every layer.
    void Submit(ObjectClass const* object);
    void Remove(ObjectClass const* object);
    // The five layers in order. A failed load leaves every layer as it was.
    virtual HRESULT Load(IStream* stream);
    virtual HRESULT Save(IStream* stream);

    // The view over the selection's centre, a straggler left out; false with nothing selected.
    void Center_Map();
    bool Selection_Centre(Coord& centre);
    // An off-map cell beside the local area's edge from which an arrival can drive in: the edge
    // nearest the cell given (or the fallback), else the source's edge from a random start.
    Cell Calculated_Cell(SourceType source, Cell const& near, Cell const& fallback, SpeedType speed,
                         bool use_zone, MZoneType zone_type) const;
    bool Good_Reinforcement_Cell(Cell const& cell, Cell const& next, SpeedType speed, int zone,
                                 MZoneType zone_type) const;

    // Scrolls the tactical view `distance` leptons toward `direction` (a FacingType) when
    // `really`; otherwise only answers whether it could.
    bool Scroll_Map(int direction, int& distance, bool really);
    // One step of the shroud's and of the fog's regrowth: the unwatched edges are veiled again.
    void Encroach_Shadow();
    void Encroach_Fog();
    // Veils one cell again.
    void Shroud_Cell(Cell const& cell);
    void Fog_Cell(Cell const& cell);
    // The cells take the new ambient light; the cells' drawers are made again.
    void Update_Cell_Colors();
    void Reinit_Cell_Drawers();
    // The first view of a game: over the local player's starting forces.
    void Compute_Start_Pos();
    // The object the cell reports under a pixel offset within it.
    ObjectClass* Cell_Object(Cell const& cell, Point2D const& pixel) const;
    // Cycles through the player's army that can be selected now: the ground, air and top layers
    // forward (Prev_Object backward), wrapping; null when none qualifies.
    ObjectClass* Next_Object(ObjectClass* object) const;
    ObjectClass* Prev_Object(ObjectClass* object) const;
    // The free spot nearest the coordinate in its cell, on a bridge's deck when the coordinate
    // lies as high as the deck.
    Coord Closest_Free_Spot(Coord const& coord, bool any) const;
    bool Is_Spot_Free(Coord const& coord, bool alt) const;
    // The tooltip of the tactical area (ids 500 to 900); null for none.
    virtual WCHAR const* Help_Text(int id);
    // Brings the window held for it to the front once; the sidebar's layers do their own part.
    virtual void Reposition_Sidebar();
    // Hands every message to the default window procedure.
    LRESULT Windows_Message_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Nothing at this layer.
    virtual void Put_Place_Back(TechnoClass*) {}
    // The object the view follows, or null.
    ObjectClass* Object_To_Follow() const;
    void Set_To_Follow(ObjectClass* object);
    // The diplomacy dialog of multiplayer games.
    void Diplomacy_Dialog(bool open);

    // Lifting the veils at one cell for a house: shroud and fog, fog and a shroud count, the fog
    // only, the shroud only. Each answers whether the cell's look changed.
    bool Map_Cell(Cell const& cell, HouseClass* house);
    bool RevealFogShroud(Cell const& cell, HouseClass* house, bool increase);
    bool Fog_Map_Cell(Cell const& cell, HouseClass* house);
    bool Shadow_Map_Cell(Cell const& cell, HouseClass* house);
    // The player's objects look again, renew their sight, or withdraw it.
    void All_To_Look(bool skip_buildings, bool fog);
    void Reveal_Technos(bool skip_buildings, bool fog);
    void Update_Technos_Visibility(bool skip_buildings, bool fog);
    // The player's technos whose sight reaches the point look again.
    void Constrained_Look(Coord const& coord, int radius);

    // The theater, the rectangles, the waypoints and the cells' ground as a snapshot: the bytes
    // written, 0 when the buffer is too small; restoring a snapshot of another size of map, or
    // one that is cut, changes nothing and answers false.
    int Stash_Map_State(void* buffer, int size);
    bool Restore_Map_State(void const* buffer, int length);

    // ---- The map's mouse: the cursor for what a click would do, the press, the drag, the
    // release with its selection, placement and orders, and the modes that change a click. ----
    // Chooses the cursor for the action under the hovering mouse and ends a tentative press.
    virtual void Mouse_Left_Up(Cell const& cell, bool shrouded, ObjectClass* object, ActionType action,
                               bool small);
    // The action that applies when the player has a waypoint in the cell.
    static ActionType Action_To_Waypoint_Action(ActionType action, Cell const& cell);
    // The cursor's colours 1 to 8 take the waypoint path's group (-1: the first group).
    static void Update_Waypoint_Color(int path);
    // Pixels relative to the tactical view.
    virtual void Mouse_Left_Press(Point2D const& pixel);
    virtual void Mouse_Left_Held(Point2D const& pixel);
    virtual void Mouse_Left_Release(Coord const& coord, Cell const& cell, ObjectClass* object,
                                    ActionType action, bool small);
    // Every selected object chooses and gives its own order for the click.
    void Active_Click(ObjectClass* object, Cell cell, ActionType action);
    virtual void Mouse_Right_Press(Point2D const&) {}
    virtual void Mouse_Right_Release(Point2D const& pixel);
    // -1 toggles, 0 turns off, 1 turns on, anything else keeps the mode.
    void Repair_Mode_Control(int control);
    void Sell_Mode_Control(int control);
    void Power_Mode_Control(int control);
    void Place_Beacon_Mode_Control(int control);
    void Waypoint_Mode_Control(int control, bool keep_path);
    // Drops a band being dragged, so that nothing is selected by it.
    virtual void Abort_Drag_Select();
    // The band's walker: selects one of the player's objects inside the band.
    static void Bandbox_Selection_Callback(ObjectClass* object);

    // The window Reposition_Sidebar brings to the front; nothing sets it in this port.
    static HWND UnusedWindow;

    // "Underground", "Surface", "Ground", "Air" and "Top", in drawing order.
    static LayerClass Layer[LAYER_COUNT];

    // The gadget over the tactical view. The view's mouse input comes through the scroll layer's
    // message handler, so nothing links it into the gadget list: it keeps its start state.
    class TacticalClass : public GadgetClass {
    public:
        TacticalClass() : GadgetClass(0, 0, 0, 0, 0x7F, true) {}
        ~TacticalClass() override = default;
    };
    static TacticalClass TacButton;

    static int const CURSOR_CAPACITY = 120;
    static int const COPY_CAPACITY = 50;

    // The cell under the placement cursor, CELL_NONE for none, and the offset to the footprint's
    // origin that centres the footprint on it.
    Cell ZoneCell = CELL_NONE;
    Cell ZoneOffset = Cell(0, 0);
    Cell const* CursorSize = nullptr;
    // The checks of the pending building at the cursor.
    bool ProximityCheck = false;
    bool ShroudCheck = false;
    Cell CopyCell = CELL_NONE;
    Cell CopyOffset = Cell(0, 0);
    Cell const* CopySize = nullptr;
    ObjectClass* LastPlacedObject = nullptr;
    ObjectTypeClass* LastPlacedType = nullptr;
    HousesType LastPlacedHouse = HousesType(-1);
    bool IsFollowing = false;
    ObjectClass* FollowObject = nullptr;
    ObjectClass* PendingObject;
    ObjectTypeClass* PendingObjectType;
    HousesType PendingHouse = HousesType(-1);
    // The frames of the footprint's cells: 0 placeable, 1 the copy, 2 plus the ramp not placeable.
    static ShapeSet const* PlacementShapes;
    static ShapeSet const* ShadowShapes;

    // The map's modes and the band box's state.
    bool IsRepairMode = false;
    bool IsSellMode = false;
    bool IsPowerMode = false;
    bool IsWaypointMode = false;
    bool IsPlaceBeaconMode = false;
    int PendingTargetIndex = -1;
    bool IsRubberBand = false;
    bool IsTentative = false;
    Point2D BandPressPoint = Point2D{0, 0};
    Point2D BandLastPoint = Point2D{0, 0};
    // The waypoint the player drags in waypoint mode, and where it was taken from.
    WaypointClass* DraggedWaypoint = nullptr;
    Coord DraggedWaypointOrigin = Coord(0, 0, 0);

private:
    void Mark_Footprint(Cell const* list, Cell const& origin, unsigned mark, bool set);
    Cell Local_Point_Cell(int column, int row) const;

    Cell CursorBuffer[CURSOR_CAPACITY] = {};
    Cell CopyBuffer[COPY_CAPACITY] = {};
};

// Presents a surface (its rectangle, or all of it) on the screen, shaken and zoomed as the map is;
// false when the window's place or the copy fails.
bool Update_Visible_Surface(bool wait, Surface* surface, TRect<int>* rect);
// The pictures copied to the screen since the start, for the frame shots' check of one a frame.
unsigned Pictures_Presented();

// The theater whose tiles the map reader loaded last; THEATER_NONE before any.
extern TheaterType LastTheater;
// The tooltip over the view names the cell under the mouse, at once (the "CursorCheat" command).
extern bool CursorCheat;

// The one display object, Map, is of the chain's last class: whoever reaches the display layer
// reaches it too.
#include "display/mouse.h"
