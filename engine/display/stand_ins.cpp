// Stand-ins of the display chain until the display subsystem is built: the chain's hooks give
// neutral answers, the redraw requests are recorded, input is the buffered key at the mouse's
// position, and a render presents the hidden surface.
#include "com/app.h"
#include "com/com.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "foundation/fastmath.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "game/init.h"
#include "input/keyboard.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "objects/object.h"

MouseClass Map;
LayerClass DisplayClass::Layer[LAYER_COUNT];
ShapeSet const* DisplayClass::PlacementShapes = nullptr;
TheaterType LastTheater = THEATER_NONE;

namespace {

IUnknown* Map_Face() {
    return static_cast<IGameMap*>(&Map);
}

// The application object hands out the map's face from the start.
struct MapLink {
    MapLink() { ApplicationLinks.Game_Map = Map_Face; }
} const TheMapLink;

} // namespace

HRESULT GScreenClass::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IGameMap) *object = static_cast<IGameMap*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

void GScreenClass::One_Time() {
    STAND_IN("GScreenClass::One_Time");
}

void GScreenClass::Init(TheaterType) {
    STAND_IN("GScreenClass::Init");
}

void GScreenClass::Init_Clear() {
    STAND_IN("GScreenClass::Init_Clear");
}

void GScreenClass::Init_IO() {
    STAND_IN("GScreenClass::Init_IO");
}

void GScreenClass::Input(int& key, int& x, int& y) {
    STAND_IN("GScreenClass::Input");
    key = 0;
    if (Keyboard != nullptr && Keyboard->Check() != 0) {
        key = Keyboard->Get();
        if (BKKeyboardClass::Is_Mouse_Key(static_cast<unsigned short>(key))) {
            x = Keyboard->EventX;
            y = Keyboard->EventY;
            return;
        }
    }
    x = MouseCursor != nullptr ? MouseCursor->MouseX : 0;
    y = MouseCursor != nullptr ? MouseCursor->MouseY : 0;
}

void GScreenClass::AI(int&, int, int) {
    STAND_IN("GScreenClass::AI");
}

void GScreenClass::SetButtons(GadgetClass* buttons) {
    STAND_IN("GScreenClass::SetButtons");
    Buttons = buttons;
}

void GScreenClass::Add_A_Button(GadgetClass&) {
    STAND_IN("GScreenClass::Add_A_Button");
}

void GScreenClass::Remove_A_Button(GadgetClass&) {
    STAND_IN("GScreenClass::Remove_A_Button");
}

// A redraw starts a new drawing generation, so cells measure their overlays again.
void GScreenClass::Flag_To_Redraw(int level) {
    STAND_IN("GScreenClass::Flag_To_Redraw");
    if (level > IsToRedraw) IsToRedraw = level;
    Map.Increment_Redraw_Counter();
}

void GScreenClass::Render() {
    STAND_IN("GScreenClass::Render");
    IsToRedraw = 0;
    if (HiddenSurface != nullptr) Update_Visible_Surface(false, HiddenSurface, nullptr);
}

void GScreenClass::Draw_It(bool) {
    STAND_IN("GScreenClass::Draw_It");
}

void GScreenClass::Blit_Display() {
    STAND_IN("GScreenClass::Blit_Display");
}

void DisplayClass::Set_Cursor_Shape(Cell const*) {
    STAND_IN("DisplayClass::Set_Cursor_Shape");
}

// No footprint is ever shown yet, so the cursor only remembers its cell.
void DisplayClass::Set_Cursor_Pos(Cell const& cell) {
    ZoneCell = cell;
}

bool DisplayClass::Scroll_Map(int, int& distance, bool really) {
    STAND_IN("DisplayClass::Scroll_Map");
    return really || distance != 0;
}

void DisplayClass::Encroach_Shadow() {
    STAND_IN("DisplayClass::Encroach_Shadow");
}

void DisplayClass::Encroach_Fog() {
    STAND_IN("DisplayClass::Encroach_Fog");
}

void DisplayClass::Update_Cell_Colors() {
    STAND_IN("DisplayClass::Update_Cell_Colors");
}

ObjectClass* DisplayClass::Object_To_Follow() const {
    STAND_IN("DisplayClass::Object_To_Follow");
    return IsFollowing ? FollowObject : nullptr;
}

void DisplayClass::Set_To_Follow(ObjectClass* object) {
    STAND_IN("DisplayClass::Set_To_Follow");
    FollowObject = object;
    IsFollowing = object != nullptr;
}

// Every layer in order of submission; the drawing order comes with the display subsystem.
void DisplayClass::Submit(ObjectClass const* object) {
    STAND_IN("DisplayClass::Submit");
    if (object == nullptr) return;
    LayerType const layer = object->In_Which_Layer();
    if (layer >= 0 && layer < LAYER_COUNT && Layer[layer].ID(const_cast<ObjectClass*>(object)) == -1)
        Layer[layer].Submit(object);
}

void DisplayClass::Remove(ObjectClass const* object) {
    STAND_IN("DisplayClass::Remove");
    for (LayerClass& layer : Layer) layer.Delete(const_cast<ObjectClass*>(object));
}

void DisplayClass::Diplomacy_Dialog(bool) {
    STAND_IN("DisplayClass::Diplomacy_Dialog");
}

void RadarClass::Radar_Background(Cell const& cell) {
    STAND_IN("RadarClass::Radar_Background");
    if (RadarQueue.ID(cell) == -1) RadarQueue.Add(cell);
    Flag_To_Redraw(1);
}

// The layers above the map have no one-time set-up yet; the map's own runs.
void MouseClass::One_Time() {
    STAND_IN("MouseClass::One_Time");
    MapClass::One_Time();
}

void TabClass::Init_For_House() {
    STAND_IN("TabClass::Init_For_House");
}

void MouseClass::Set_Default_Mouse(int, bool) {
    STAND_IN("MouseClass::Set_Default_Mouse");
}

bool MouseClass::Override_Mouse_Shape(int, bool) {
    STAND_IN("MouseClass::Override_Mouse_Shape");
    return false;
}

void MouseClass::Revert_Mouse_Shape() {
    STAND_IN("MouseClass::Revert_Mouse_Shape");
}

void MouseClass::Mouse_Small(bool) {
    STAND_IN("MouseClass::Mouse_Small");
}

DynamicVectorClass<TacticalSelectable> TacticalSelectables;

void Tactical::Add_To_Selectables(ObjectClass* object, Point2D const& point) {
    STAND_IN("Tactical::Add_To_Selectables");
    TacticalSelectables.Add(TacticalSelectable{object, point});
}

bool ScrollClass::Message_Handler(HWND, UINT&, WPARAM&, LPARAM&) {
    STAND_IN("ScrollClass::Message_Handler");
    return false;
}

void SidebarClass::Blit_Sidebar(bool) {
    STAND_IN("SidebarClass::Blit_Sidebar");
}

void SidebarClass::Zoom_Mode_Control() {
    STAND_IN("SidebarClass::Zoom_Mode_Control");
}

void RadarClass::Clear_Radar() {
    STAND_IN("RadarClass::Clear_Radar");
    RadarQueue.Clear();
}

void TabClass::DisposeOfArt() {
    STAND_IN("TabClass::DisposeOfArt");
}

void RadarEventClass::Clear() {
    STAND_IN("RadarEventClass::Clear");
}

// The presentation: the whole surface goes to the primary, which shows it.
void Update_Visible_Surface(bool, Surface* surface, TRect<int>*) {
    STAND_IN("Update_Visible_Surface");
    if (surface == nullptr || VisibleSurface == nullptr || surface == VisibleSurface) return;
    VisibleSurface->Blit_From(*surface, false, false);
}

// The software cursor without its thread: the hide count and the captured state are kept, and
// the system cursor stands for the drawn one.
BKMouseClass* MouseCursor = nullptr;
bool MouseShapesAllocated = false;
void* MouseShapes = nullptr;

BKMouseClass::BKMouseClass(Surface* screen, HWND window)
    : CursorShapes(nullptr), CursorFrame(0), MouseState(0), IsCaptured(false), DrawX(0), DrawY(0), MouseX(0),
      MouseY(0), ScreenSurface(screen), Window(window), ConfiningRect{}, HotSpot{} {
    STAND_IN("BKMouseClass");
    Calc_Confining_Rect();
    HotSpot = {ConfiningRect.Width / 2, ConfiningRect.Height / 2};
}

BKMouseClass::~BKMouseClass() {}

void BKMouseClass::Set_Cursor(Point2D const& hot_spot, ShapeSet const* shapes, int frame) {
    STAND_IN("BKMouseClass::Set_Cursor");
    if (shapes == nullptr) return;
    CursorShapes = shapes;
    CursorFrame = frame;
    HotSpot = hot_spot;
}

bool BKMouseClass::Is_Hidden() const {
    return MouseState < 0;
}

void BKMouseClass::Hide_Mouse() {
    --MouseState;
}

void BKMouseClass::Show_Mouse() {
    if (MouseState < 0) ++MouseState;
}

void BKMouseClass::Release_Mouse() {
    IsCaptured = false;
}

void BKMouseClass::Capture_Mouse() {
    IsCaptured = true;
}

bool BKMouseClass::Is_Captured() const {
    return IsCaptured;
}

void BKMouseClass::Conditional_Hide_Mouse(TRect<int>) {
    Hide_Mouse();
}

void BKMouseClass::Conditional_Show_Mouse() {
    Show_Mouse();
}

int BKMouseClass::Get_Mouse_State() const {
    return MouseState;
}

void BKMouseClass::Calc_Confining_Rect() {
    RECT client{};
    GetClientRect(Window, &client);
    POINT top_left{client.left, client.top};
    POINT bottom_right{client.right, client.bottom};
    ClientToScreen(Window, &top_left);
    ClientToScreen(Window, &bottom_right);
    ConfiningRect = {top_left.x, top_left.y, bottom_right.x - top_left.x, bottom_right.y - top_left.y};
}

void BKMouseClass::Convert_Coordinate(int& x, int& y) const {
    x -= ConfiningRect.X;
    y -= ConfiningRect.Y;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x >= ConfiningRect.Width) x = ConfiningRect.Width - 1;
    if (y >= ConfiningRect.Height) y = ConfiningRect.Height - 1;
}

void Start_Mouse_Thread() {
    STAND_IN("Start_Mouse_Thread");
}

void Kill_Mouse_Thread() {
    STAND_IN("Kill_Mouse_Thread");
}

// The shapes the loader allocated go; cached ones belong to their archive.
void Free_Mouse_Shapes() {
    STAND_IN("Free_Mouse_Shapes");
    if (MouseShapesAllocated) delete[] static_cast<char*>(MouseShapes);
    MouseShapes = nullptr;
    MouseShapesAllocated = false;
}

// ---- The veils at one cell, until the display layer's own come ----
// Each lifts the cell's bits, keeps its edge frames from the neighbours' mapped bits, and tells the
// map to reveal what stands in front of the cell; the neighbours' edges are left to the next
// refresh.

namespace {

unsigned const FOG_LIFTED = CellClass::FLAG_SEEN;
unsigned const FOG_CLEARED = CellClass::FLAG_FULLY_SEEN;

bool Lift_Shroud_Edge(CellClass& cell) {
    int const frame = Tactical::Cell_Shadow(cell.CellID, false);
    bool const changed = cell.ShroudFrame != frame;
    cell.ShroudFrame = static_cast<signed char>(frame);
    if (frame == -1) cell.VisFlags |= CellClass::VIS_FULLY_MAPPED;
    return changed;
}

bool Lift_Fog_Edge(CellClass& cell) {
    int const frame = Tactical::Cell_Shadow(cell.CellID, true);
    bool const changed = cell.FogFrame != frame;
    cell.FogFrame = static_cast<signed char>(frame);
    if (frame == -1) cell.Flags |= FOG_CLEARED;
    return changed;
}

bool Lift_Fog(CellClass& cell) {
    bool const was = (cell.Flags & FOG_LIFTED) != 0;
    cell.Flags |= FOG_LIFTED;
    cell.Flags &= ~CellClass::FLAG_FOG_CANDIDATE;
    return !was;
}

void Finish_Lift(CellClass& cell, HouseClass* house, bool newly, bool changed, bool fog_newly) {
    if ((newly || changed) && TacticalMap != nullptr) TacticalMap->Flag_Cell(cell.CellID);
    if (newly || changed) Map.Reveal_Nearby_Technos(&cell, house, newly);
    if (fog_newly && Scen != nullptr && Scen->Special.IsFogOfWar) cell.Unfog_Cell();
}

} // namespace

bool DisplayClass::Map_Cell(Cell const& at, HouseClass* house) {
    STAND_IN("DisplayClass::Map_Cell");
    CellClass& cell = (*this)[at];
    bool const was_mapped = (cell.VisFlags & CellClass::VIS_MAPPED) != 0;
    bool const fog_newly = Lift_Fog(cell);
    cell.VisFlags |= CellClass::VIS_MAPPED;
    bool const newly = !was_mapped || fog_newly;
    bool const changed = Lift_Shroud_Edge(cell) | Lift_Fog_Edge(cell);
    Finish_Lift(cell, house, newly, changed, fog_newly);
    return newly || changed;
}

bool DisplayClass::RevealFogShroud(Cell const& at, HouseClass* house, bool increase) {
    STAND_IN("DisplayClass::RevealFogShroud");
    CellClass& cell = (*this)[at];
    bool const was_mapped = (cell.VisFlags & CellClass::VIS_MAPPED) != 0;
    bool const fog_newly = Lift_Fog(cell);
    if (increase) {
        cell.IncreaseShroudCounter();
    } else {
        cell.ReduceShroudCounter();
    }
    bool const newly = (!was_mapped && (cell.VisFlags & CellClass::VIS_MAPPED)) || fog_newly;
    bool const changed = Lift_Shroud_Edge(cell) | Lift_Fog_Edge(cell);
    Finish_Lift(cell, house, newly, changed, fog_newly);
    return newly || changed;
}

bool DisplayClass::Fog_Map_Cell(Cell const& at, HouseClass* house) {
    STAND_IN("DisplayClass::Fog_Map_Cell");
    CellClass& cell = (*this)[at];
    bool const newly = Lift_Fog(cell);
    bool const changed = Lift_Fog_Edge(cell);
    Finish_Lift(cell, house, newly, changed, newly);
    return newly || changed;
}

bool DisplayClass::Shadow_Map_Cell(Cell const& at, HouseClass* house) {
    STAND_IN("DisplayClass::Shadow_Map_Cell");
    CellClass& cell = (*this)[at];
    bool const newly = (cell.VisFlags & CellClass::VIS_MAPPED) == 0;
    cell.VisFlags |= CellClass::VIS_MAPPED;
    bool const changed = Lift_Shroud_Edge(cell);
    Finish_Lift(cell, house, newly, changed, false);
    return newly || changed;
}

// No techno has sight yet: nothing looks, renews or withdraws.
void DisplayClass::All_To_Look(bool, bool) {
    STAND_IN("DisplayClass::All_To_Look");
}

void DisplayClass::Reveal_Technos(bool, bool) {
    STAND_IN("DisplayClass::Reveal_Technos");
}

void DisplayClass::Update_Technos_Visibility(bool, bool) {
    STAND_IN("DisplayClass::Update_Technos_Visibility");
}

// The radar has no picture yet.
void RadarClass::Radar_Cell(Cell const&) {
    STAND_IN("RadarClass::Radar_Cell");
}

// The view stays where it is until the display knows the player's forces.
void DisplayClass::Compute_Start_Pos() {
    STAND_IN("DisplayClass::Compute_Start_Pos");
}

void TabClass::Activate(int) {
    STAND_IN("TabClass::Activate");
}

void DisplayClass::Reveal_Technos() {
    STAND_IN("DisplayClass::Reveal_Technos");
}

void RadarClass::Complete_Radar_Refresh() {
    STAND_IN("RadarClass::Complete_Radar_Refresh");
}

void RadarClass::Post_Load_Radar_Fixup() {
    STAND_IN("RadarClass::Post_Load_Radar_Fixup");
}

void RadarEventClass::Reset_Radar_Event_Cells() {
    STAND_IN("RadarEventClass::Reset_Radar_Event_Cells");
}

void ScrollClass::Abort_Drag_Select() {
    STAND_IN("ScrollClass::Abort_Drag_Select");
}

// No strips yet: nothing is added.
bool SidebarClass::Add(RTTIType, int) {
    STAND_IN("SidebarClass::Add");
    return false;
}

// The radar has no picture yet: every point shows at its corner.
Point2D RadarClass::Coord_To_Radar_Pixel(Coord const&, bool) const {
    STAND_IN("RadarClass::Coord_To_Radar_Pixel");
    return Point2D{0, 0};
}
