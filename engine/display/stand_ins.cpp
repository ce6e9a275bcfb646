// Stand-ins of the display chain until the display subsystem is built: the chain's hooks give
// neutral answers and the view's redraw requests are recorded.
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

void DisplayClass::Diplomacy_Dialog(bool) {
    STAND_IN("DisplayClass::Diplomacy_Dialog");
}

// No events are kept: a save holds none of them and a load reads none.
bool RadarEventClass::Save(IStream*) {
    STAND_IN("RadarEventClass::Save");
    return true;
}

bool RadarEventClass::Load(IStream*) {
    STAND_IN("RadarEventClass::Load");
    return true;
}

void RadarEventClass::Clear() {
    STAND_IN("RadarEventClass::Clear");
}

DynamicVectorClass<RadarEventCall> RadarEventCalls;

bool Submit_Radar_Event(RadarEventType type, Cell const& cell) {
    STAND_IN("Submit_Radar_Event");
    RadarEventCalls.Add({type, cell});
    // No radar to point: the event is not shown, so no caller announces it.
    return false;
}

// The radar's gadgets come with the radar.
void RadarClass::Set_Buttons(bool) {
    STAND_IN("RadarClass::Set_Buttons");
}

// The columns' own work comes with the cameos: their ticks, drawing and texts do nothing, and
// clearing empties the fields the frame reads.
void SidebarClass::StripClass::AI(int&, Point2D const&) {
    STAND_IN("SidebarClass::StripClass::AI");
}

void SidebarClass::StripClass::Draw_It(bool) {
    STAND_IN("SidebarClass::StripClass::Draw_It");
}

WCHAR const* SidebarClass::StripClass::Help_Text(int) {
    STAND_IN("SidebarClass::StripClass::Help_Text");
    return nullptr;
}

void SidebarClass::StripClass::Init_Clear() {
    STAND_IN("SidebarClass::StripClass::Init_Clear");
    IsToRedraw = true;
    IsBuilding = false;
    IsSlideDown = false;
    IsSliding = false;
    IsActive = false;
    TopRow = 0;
    RowsToScroll = 0;
    SlidePixels = 0;
    DrawnSlidePixels = 0;
    CameoCount = 0;
    for (StripEntry& entry : Cameos) {
        entry = StripEntry();
        entry.EstimateStage.StartFrame = Frame;
    }
}

void RadarEventClass::Reset_Radar_Event_Cells() {
    STAND_IN("RadarEventClass::Reset_Radar_Event_Cells");
}

DynamicVectorClass<Cell> RecordedEventCells;

// No ring of recent cells yet: the cell is only noted.
void RadarEventClass::Record_Event_Cell(Cell const& cell) {
    STAND_IN("RadarEventClass::Record_Event_Cell");
    RecordedEventCells.Add(cell);
}

namespace {
int RecalledEventCell = -1;
}

// The noted cells stand in for the ring: the newest first, then back through the older ones.
Cell RadarEventClass::Recall_Radar_Event_Cell() {
    STAND_IN("RadarEventClass::Recall_Radar_Event_Cell");
    if (RecordedEventCells.Count() == 0) return CELL_NONE;
    RecalledEventCell = RecordedEventCells.Count() - 1;
    return RecordedEventCells[RecalledEventCell];
}

Cell RadarEventClass::Recall_Previous_Radar_Event_Cell() {
    STAND_IN("RadarEventClass::Recall_Previous_Radar_Event_Cell");
    int const count = RecordedEventCells.Count();
    if (count == 0) return CELL_NONE;
    RecalledEventCell =
        RecalledEventCell > 0 && RecalledEventCell < count ? RecalledEventCell - 1 : count - 1;
    return RecordedEventCells[RecalledEventCell];
}

DynamicVectorClass<SidebarAddCall> SidebarAddCalls;

// No strips yet: the request is noted and nothing is added.
bool SidebarClass::Add(RTTIType kind, int index) {
    STAND_IN("SidebarClass::Add");
    SidebarAddCalls.Add({kind, index});
    return false;
}

DynamicVectorClass<int> SidebarTabRedraws;

// The tabs come with the strips: specials are on the fourth, everything else on the first.
int SidebarClass::Which_Tab(RTTIType kind, int) {
    STAND_IN("SidebarClass::Which_Tab");
    return kind == RTTI_SPECIAL ? 3 : 0;
}

void SidebarClass::Flag_Tab_To_Redraw(int tab) {
    STAND_IN("SidebarClass::Flag_Tab_To_Redraw");
    SidebarTabRedraws.Add(tab);
}

int SidebarRecalcs = 0;

void SidebarClass::Recalc() {
    STAND_IN("SidebarClass::Recalc");
    SidebarRecalcs++;
}

#if TV2_EDITION_QM
DynamicVectorClass<TechnoClass const*> SidebarDestroyedTechnos;

// No cameos yet: the techno is noted.
void SidebarClass::OnTechnoDestroyed(TechnoClass const* techno) {
    STAND_IN("SidebarClass::OnTechnoDestroyed");
    SidebarDestroyedTechnos.Add(techno);
}
#endif

DynamicVectorClass<SidebarFactoryCall> SidebarFactoryCalls;

// No cameos yet: the link is noted and nothing is listed.
bool SidebarClass::Factory_Link(FactoryClass* factory, RTTIType kind, int index) {
    STAND_IN("SidebarClass::Factory_Link");
    SidebarFactoryCalls.Add({true, factory, kind, index});
    return false;
}

void SidebarClass::Abandon_Production(RTTIType kind, int index, FactoryClass* factory) {
    STAND_IN("SidebarClass::Abandon_Production");
    SidebarFactoryCalls.Add({false, factory, kind, index});
}

// The radar's opening and closing come with the sidebar: only its state is kept.
bool RadarExisting = false;
DynamicVectorClass<bool> RadarToggles;

bool RadarClass::Is_Radar_Existing() const {
    STAND_IN("RadarClass::Is_Radar_Existing");
    return RadarExisting;
}

void RadarClass::Toggle_Radar(bool on) {
    STAND_IN("RadarClass::Toggle_Radar");
    RadarExisting = on;
    RadarToggles.Add(on);
}

// No diplomacy dialog shows rows yet.
void RadarClass::Update_Diplomacy_Rows(HWND) {
    STAND_IN("RadarClass::Update_Diplomacy_Rows");
}

// The strips fill with the sidebar: a strip with cameos has something to build.
bool SidebarClass::StripClass::Has_Buildables() const {
    STAND_IN("SidebarClass::StripClass::Has_Buildables");
    return CameoCount > 0;
}

DynamicVectorClass<SidebarCameoFlash> SidebarCameoFlashes;

void SidebarClass::Flash_Cameo(TechnoTypeClass const* type, int frames) {
    STAND_IN("SidebarClass::Flash_Cameo");
    SidebarCameoFlashes.Add({type, frames});
}
