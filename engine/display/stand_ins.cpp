// Stand-ins of the display chain until the display subsystem is built: the chain's hooks give
// neutral answers and the view's redraw requests are recorded.
#include "com/app.h"
#include "com/com.h"
#include "display/bkmous.h"
#include "display/mouse.h"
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
// The radar's movie corner until the radar panel places it.
int SidebarMovieX = 0;
int SidebarMovieY = 0;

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
