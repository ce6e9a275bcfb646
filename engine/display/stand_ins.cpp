// Stand-ins of the display chain until the display subsystem is built: the chain's hooks give
// neutral answers, and the redraw requests are recorded.
#include "com/app.h"
#include "com/com.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/standin.h"

MouseClass Map;
Tactical* TacticalMap = nullptr;
DynamicVectorClass<Cell> TacticalFlaggedCells;
DynamicVectorClass<TRect<int>> TacticalDirtyAreas;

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

void GScreenClass::Input(int&, int&, int&) {
    STAND_IN("GScreenClass::Input");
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

void RadarClass::Radar_Background(Cell const& cell) {
    STAND_IN("RadarClass::Radar_Background");
    if (RadarQueue.ID(cell) == -1) RadarQueue.Add(cell);
    Flag_To_Redraw(1);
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

void Tactical::Detach(AbstractClass const*, bool) {
    STAND_IN("Tactical::Detach");
}

void Tactical::Flag_Cell(Cell const& cell) {
    STAND_IN("Tactical::Flag_Cell");
    TacticalFlaggedCells.Add(cell);
}

void Tactical::Register_Dirty_Area(TRect<int> area, bool) {
    STAND_IN("Tactical::Register_Dirty_Area");
    TacticalDirtyAreas.Add(area);
}
