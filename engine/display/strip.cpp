// The build sidebar's strips: which tab a buildable belongs to, the cameos kept in step with what
// the player can build and in the game's order, factory links, the production clicks turned into
// events, the strips' tick with its clock and blinking, their drawing and tooltips.
#include <cstdio>
#include <iterator>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "enhancements/enhance.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "gadgets/textformat.h"
#include "gadgets/tooltip.h"
#include "frontend/winstub.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/textprint.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/uicmnds.h"
#include "objects/factory.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/voc.h"
#include "sound/vox.h"
#include "techno/techno.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

WCHAR SidebarClass::CameoHelpBuffer[256] = {};

namespace {

ShapeFlags_Type const CAMEO_FLAGS = ShapeFlags_Type(1024);
ShapeFlags_Type const DARKEN_FLAGS = ShapeFlags_Type(1025);
ShapeFlags_Type const HALF_FLAGS = ShapeFlags_Type(1028);
unsigned const TEXT_RIGHT = 578;
unsigned const TEXT_CENTRE = 322;
unsigned const TEXT_LEFT = 66;
int const LAST_ESTIMATE = 53;

#if TV2_EDITION_QM
#define SW_CAN_FIRE CanFire
#define SW_AIMING CurrentSWType
#else
#define SW_CAN_FIRE Can_Place
#define SW_AIMING CurrentSuperWeaponType
#endif

bool Is_Special(RTTIType kind) {
    return kind == RTTI_SPECIAL || kind == RTTI_SUPERWEAPONTYPE || kind == RTTI_SUPERWEAPON;
}

bool Is_Building(RTTIType kind) {
    return kind == RTTI_BUILDING || kind == RTTI_BUILDINGTYPE;
}

void Speak(char const* name) {
#if TV2_EDITION_QM
    VoxClass::Play(name);
#else
    Queue_Speech(name, -1, -1);
#endif
}

void Click_Sound() {
    if (Rule != nullptr && Rule->GUIBuildSound >= 0)
        VocClass::PlayGlobal(Rule->GUIBuildSound, 1.0f, 8192, nullptr);
}

int Player_Id() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

bool Out_Add(EventClass const& event) {
    return OutList.Add(event);
}

EventClass Order(EventType type, RTTIType kind, int index, bool naval) {
    return EventClass(Player_Id(), type, kind, index, naval ? 1 : 0);
}

// The production of a factory runs: a rate and not suspended.
bool Is_Active(FactoryClass const* factory) {
    return factory != nullptr && factory->Production.Fetch_Rate() != 0 && !factory->IsSuspended;
}

bool Is_Busy(FactoryClass const* factory) {
    return factory != nullptr &&
           (Is_Active(factory) || factory->Get_Object() != nullptr || factory->QueuedObjects.Count() > 0);
}

void Leave_Placement() {
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    Map.PendingHouse = HousesType(-1);
    Map.Set_Cursor_Shape(nullptr);
}

SuperClass* Player_Super(int index) {
    if (PlayerPtr == nullptr || index < 0 || index >= PlayerPtr->Supers.Count()) return nullptr;
    return PlayerPtr->Supers[index];
}

SuperWeaponTypeClass const* Super_Type(int index) {
    return index >= 0 && index < SuperWeaponTypes.Count() ? SuperWeaponTypes[index] : nullptr;
}

WCHAR const* Type_Name(AbstractTypeClass const* type) {
    static WCHAR const EMPTY[] = {0};
    return type != nullptr && type->UINameText != nullptr ? type->UINameText : EMPTY;
}

// The wide compare of the game: true when a sorts before b or equals it.
bool Name_Not_After(WCHAR const* a, WCHAR const* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return unsigned(*a) <= unsigned(*b);
}

int Wall_Adjusted_Time(TechnoTypeClass const* type) {
    int time = type->Time_To_Build();
    if (type->Fetch_RTTI() == RTTI_BUILDINGTYPE && static_cast<BuildingTypeClass const*>(type)->Wall &&
        Rule != nullptr)
        time = int(time * Rule->WallBuildSpeedCoefficient);
    return time;
}

} // namespace

int SidebarClass::StripClass::Estimate_Delay(int time) {
    int const lead = Session.MaxAhead + 15;
    int const longer = time > lead ? time : lead;
    int rate = longer / 54;
    if (rate * 54 < lead) rate++;
    return rate < 1 ? 1 : rate > 255 ? 255 : rate;
}

namespace {

void Restart(SidebarClass::StageClass& stage, int frames, int rate) {
    stage.StartFrame = Frame;
    stage.FramesLeft = frames;
    stage.Rate = rate;
}

int Frames_Left(SidebarClass::StageClass const& stage) {
    int const elapsed = int(unsigned(Frame) - unsigned(stage.StartFrame));
    return elapsed < stage.FramesLeft ? stage.FramesLeft - elapsed : 0;
}

unsigned Tooltip_Pixel() {
    return DSurface::Pack(TooltipColor.Red, TooltipColor.Green, TooltipColor.Blue);
}

// A text on a black box of alpha 175 fitted to it.
void Boxed_Text(Surface& surface, WCHAR const* text, Point2D const& at, unsigned flags) {
    if (text == nullptr || *text == 0) return;
    auto const wide = reinterpret_cast<unsigned short const*>(text);
    TRect<int> const box = Drawing_GetTextDimensions(wide, at, (unsigned short)flags, 2, 1);
    surface.Fill_Rect_Trans(box, RGBClass(0, 0, 0), 175);
    TRect<int> const window = surface.Get_Rect();
    Simple_Text_Print(wide, &surface, &window, &at, Tooltip_Pixel(), 0, flags);
}

} // namespace

int SidebarClass::Which_Tab(RTTIType kind, int index) {
    switch (kind) {
    case RTTI_INFANTRY:
    case RTTI_INFANTRYTYPE:
        return 2;
    case RTTI_UNIT:
    case RTTI_UNITTYPE:
    case RTTI_AIRCRAFT:
    case RTTI_AIRCRAFTTYPE:
        return 3;
    case RTTI_BUILDING:
    case RTTI_BUILDINGTYPE: {
        int const category = index >= 0 && index < BuildingTypes.Count() && BuildingTypes[index] != nullptr
                                 ? int(BuildingTypes[index]->BuildCat)
                                 : 0;
        return category == 5 ? 1 : 0;
    }
    case RTTI_SPECIAL:
    case RTTI_SUPERWEAPONTYPE:
    case RTTI_SUPERWEAPON:
        return 1;
    default:
        return -1;
    }
}

int SidebarClass::Which_Tab_By_Category(RTTIType kind, int category) {
    switch (kind) {
    case RTTI_AIRCRAFTTYPE:
    case RTTI_UNITTYPE:
        return 3;
    case RTTI_BUILDINGTYPE:
        return category == 5 ? 1 : 0;
    case RTTI_INFANTRYTYPE:
        return 2;
    default:
        return -1;
    }
}

int SidebarClass::First_Used_Column() const {
    for (int i = 0; i < COLUMNS; ++i)
        if (Column[i].CameoCount > 0) return i;
    return -1;
}

bool SidebarClass::Add(RTTIType kind, int index) {
    if (Debug_Map) return false;
    bool const empty = First_Used_Column() == -1;
    int const tab = Which_Tab(kind, index);
    if (tab < 0) return false;
    StripClass& strip = Column[tab];
    if (!strip.Add(kind, index)) return false;
    Enable_Column_Button(tab);
    Activate(1);
    if (empty) Select_Tab(First_Used_Column());
    IsCameoRefreshPending = true;
    Flag_To_Redraw(0);
    if (tab == ActiveColumn) IsToBlitSidebar = true;
    return true;
}

bool SidebarClass::StripClass::Add(RTTIType kind, int index) {
    if (CameoCount >= MAX_ENTRIES || Find(kind, index) >= 0) return false;
    if (!Is_Special(kind) && !ScenarioInit) Speak("EVA_NewConstructionOptions");
    Insert_Buildable(kind, index);
    IsToRedraw = true;
    Map.IsSidebarRedrawPending = true;
    return true;
}

int SidebarClass::StripClass::Find(RTTIType kind, int index) const {
    for (int i = 0; i < CameoCount; ++i)
        if (Cameos[i].Kind == kind && Cameos[i].TypeIndex == index) return i;
    return -1;
}

void SidebarClass::StripClass::Insert_Buildable(RTTIType kind, int index) {
    if (CameoCount >= MAX_ENTRIES) return;
    CameoCount++;
    for (int at = 0; at < CameoCount; ++at) {
        StripEntry const& entry = Cameos[at];
        if (!SortsBefore(kind, index, entry.Kind, entry.TypeIndex)) continue;
        for (int i = CameoCount - 1; i > at; --i) Cameos[i] = Cameos[i - 1];
        StripEntry fresh;
        fresh.TypeIndex = index;
        fresh.Kind = kind;
        // Only buildings have a category: a stale one would pick another factory for the click.
        fresh.BuildCategory = kind == RTTI_BUILDINGTYPE && index >= 0 && index < BuildingTypes.Count() &&
                                      BuildingTypes[index] != nullptr
                                  ? int(BuildingTypes[index]->BuildCat)
                                  : 0;
        fresh.EstimateStage.StartFrame = Frame;
        Cameos[at] = fresh;
        return;
    }
}

bool SidebarClass::StripClass::SortsBefore(RTTIType kind1, int index1, RTTIType kind2, int index2) {
    if (kind2 == RTTI_NONE) return true;
    bool const special1 = Is_Special(kind1);
    bool const special2 = Is_Special(kind2);
    if (special1 && special2) {
        SuperWeaponTypeClass const* const a = Super_Type(index1);
        SuperWeaponTypeClass const* const b = Super_Type(index2);
        int const time1 = a != nullptr ? a->RechargeTime : 0;
        int const time2 = b != nullptr ? b->RechargeTime : 0;
        if (time1 != time2) return time1 < time2;
        return Name_Not_After(Type_Name(a), Type_Name(b));
    }
    if (special1) return true;
    if (special2) return false;
    TechnoTypeClass const* const a = Fetch_Techno_Type(kind1, index1);
    TechnoTypeClass const* const b = Fetch_Techno_Type(kind2, index2);
    if (a == nullptr || b == nullptr) return b == nullptr && a != nullptr;
    int const side = PlayerPtr != nullptr && PlayerPtr->Class != nullptr ? PlayerPtr->Class->Side : -1;
    bool const own1 = a->AIBasePlanningSide == side;
    bool const own2 = b->AIBasePlanningSide == side;
    if (own1 != own2) return own1;
    // Groups: 0 plain, 1 counted as aircraft, 2 naval.
    auto group = [](RTTIType kind, TechnoTypeClass const* type) {
        if (kind != RTTI_UNITTYPE && kind != RTTI_AIRCRAFTTYPE) return 0;
        if (type->ConsideredAircraft) return 1;
        return type->Naval ? 2 : 0;
    };
    int const group1 = group(kind1, a);
    int const group2 = group(kind2, b);
    if (group1 != group2) return group1 < group2;
    if (a->TechLevel != b->TechLevel) return a->TechLevel < b->TechLevel;
    int const cost1 = a->Cost_Of(PlayerPtr);
    int const cost2 = b->Cost_Of(PlayerPtr);
    if (cost1 != cost2) return cost1 < cost2;
    return Name_Not_After(Type_Name(a), Type_Name(b));
}

bool SidebarClass::StripClass::Has_Buildables() const {
    return CameoCount > 0;
}

void SidebarClass::StripClass::Init_Clear() {
    IsBuilding = false;
    IsSlideDown = false;
    IsSliding = false;
    TopRow = 0;
    SlidePixels = 0;
    CameoCount = 0;
    for (StripEntry& entry : Cameos) {
        entry = StripEntry();
        entry.EstimateStage.StartFrame = Frame;
    }
}

void SidebarClass::Recalc() {
    bool redraw = false;
    for (int i = 0; i < COLUMNS; ++i) {
        if (Column[i].Recalc() && i == ActiveColumn) {
            Column[i].IsToRedraw = true;
            redraw = true;
        }
    }
    if (redraw) {
        IsCameoRefreshPending = true;
        Flag_To_Redraw(0);
    }
}

bool SidebarClass::StripClass::Recalc() {
    if (Debug_Map || CameoCount == 0) return false;
    int const shown = Get_Doubled_Row_Count();
    StripEntry snapshot[BUTTONS_PER_COLUMN];
    int snapshots = 0;
    for (int i = 0; i < shown && i < BUTTONS_PER_COLUMN; ++i) {
        int const at = TopRow * 2 + i;
        if (at >= CameoCount) break;
        snapshot[snapshots++] = Cameos[at];
    }
    bool removed = false;
    for (int i = 0; i < CameoCount;) {
        StripEntry const entry = Cameos[i];
        bool keep;
        TechnoTypeClass const* type = nullptr;
        if (Is_Special(entry.Kind)) {
            SuperClass const* const weapon = Player_Super(entry.TypeIndex);
            keep = weapon != nullptr && weapon->IsGranted;
        } else {
            type = Fetch_Techno_Type(entry.Kind, entry.TypeIndex);
            BuildingClass const* const builder = type != nullptr && PlayerPtr != nullptr
                                                     ? type->Who_Can_Build_Me(true, false, true, PlayerPtr)
                                                     : nullptr;
            keep = builder != nullptr && builder->House != nullptr &&
                   builder->House->Can_Build(type, false, true) != 0;
        }
        if (keep) {
            ++i;
            continue;
        }
        bool const naval = type != nullptr && type->Naval;
        if (entry.Factory != nullptr) {
            Out_Add(Order(EVENT_ABANDON, entry.Kind, entry.TypeIndex, naval));
            if (Is_Building(entry.Kind)) Leave_Placement();
        }
        if (type != nullptr && PlayerPtr != nullptr) {
            FactoryClass const* const factory =
                PlayerPtr->Fetch_Factory(entry.Kind, naval, entry.BuildCategory);
            if (factory != nullptr) {
#if TV2_EDITION_QM
                if (factory->Is_Queued(type))
                    Out_Add(Order(EVENT_ABANDON_ALL, entry.Kind, entry.TypeIndex, naval));
#else
                // One cancel per copy: the base has no event that drops them all.
                for (int n = 0; n < factory->QueuedObjects.Count(); ++n)
                    if (factory->QueuedObjects[n] == type)
                        Out_Add(Order(EVENT_ABANDON, entry.Kind, entry.TypeIndex, naval));
#endif
            }
        }
        for (int s = 0; s < snapshots; ++s)
            if (snapshot[s].Kind == entry.Kind && snapshot[s].TypeIndex == entry.TypeIndex)
                snapshot[s] = StripEntry();
        for (int n = i; n < CameoCount - 1; ++n) Cameos[n] = Cameos[n + 1];
        Cameos[CameoCount - 1] = StripEntry();
        Cameos[CameoCount - 1].EstimateStage.StartFrame = Frame;
        CameoCount--;
        IsToRedraw = true;
        removed = true;
    }
    if (CameoCount == 0) {
        Map.TabButtons[ColumnIndex].Disable();
        if (Map.First_Used_Column() == -1) {
            Map.Update_Build_Buttons();
        } else {
            Map.Select_Tab(Map.First_Used_Column());
        }
    } else {
        Map.Update_Build_Buttons();
    }
    if (removed && snapshots > 0) {
        int top = 0;
        for (int k = 0; k < snapshots; ++k) {
            if (snapshot[k].Kind == RTTI_NONE) continue;
            int const j = Find(snapshot[k].Kind, snapshot[k].TypeIndex);
            if (j < 0) continue;
            // k counts from the first shown cell; its old position in the strip is TopRow * 2 + k.
            top = TopRow - (TopRow * 2 + k - j) / 2;
            break;
        }
        int const most = (CameoCount - shown) / 2;
        if (top > most) top = most;
        if (top < 0) top = 0;
        TopRow = top;
        Map.IsSidebarRedrawPending = true;
    }
    return removed;
}

bool SidebarClass::Factory_Link(FactoryClass* factory, RTTIType kind, int index) {
    int const tab = Which_Tab(kind, index);
    if (tab < 0) return false;
    return Column[tab].Factory_Link(factory, kind, index);
}

bool SidebarClass::StripClass::Factory_Link(FactoryClass* factory, RTTIType kind, int index) {
    int const at = Find(kind, index);
    if (at < 0) return false;
    Cameos[at].Factory = factory;
    IsToRedraw = true;
    IsBuilding = true;
    Map.Flag_To_Redraw(0);
    return true;
}

bool SidebarClass::Abandon_Production(RTTIType kind, int index, FactoryClass* factory) {
    // A line dropped by kind alone (index -1) may sit on either building tab.
    if (index < 0) {
        bool any = false;
        for (StripClass& strip : Column) any = strip.Abandon_Production(factory) || any;
        return any;
    }
    int const tab = Which_Tab(kind, index);
    if (tab < 0) return false;
    return Column[tab].Abandon_Production(factory);
}

bool SidebarClass::StripClass::Abandon_Production(FactoryClass* factory) {
    if (factory == nullptr) return false;
    TechnoClass* const object = factory->Get_Object();
    if (object != nullptr && object->What_Am_I() == RTTI_BUILDING) Clear_Sidebar_Tab_Object(object);
    bool matched = false;
    for (int i = 0; i < CameoCount; ++i) {
        StripEntry& entry = Cameos[i];
        if (entry.Factory != factory) continue;
        factory->Abandon();
        entry.Factory = nullptr;
        entry.RequestState = 0;
        matched = true;
    }
    if (matched) {
        IsToRedraw = true;
        Map.Flag_To_Redraw(0);
        Map.IsSidebarRedrawPending = true;
    }
    bool linked = false;
    for (int i = 0; i < CameoCount; ++i) linked = linked || Cameos[i].Factory != nullptr;
    if (!linked) IsBuilding = false;
    return matched;
}

int SidebarClass::StripClass::Get_Progress(int entry) const {
    if (entry < 0 || entry >= MAX_ENTRIES) return 0;
    StripEntry const& cameo = Cameos[entry];
    int const completion = cameo.Factory != nullptr ? cameo.Factory->Completion() : 0;
    if (cameo.RequestState == 1 && completion < cameo.EstimateStage.Stage)
        return (completion + cameo.EstimateStage.Stage) / 2;
    return completion;
}

void SidebarClass::StripClass::Set_Flash(int index, int frames) {
    for (StripEntry& entry : Cameos) {
        if (entry.TypeIndex != index) continue;
        entry.FlashUntil = Frame + frames;
        return;
    }
}

ShapeSet const* SidebarClass::StripClass::Get_Special_Cameo(int super_type) {
    SuperWeaponTypeClass const* const type = Super_Type(super_type);
    return type != nullptr ? type->SidebarIcon : nullptr;
}

void SidebarClass::StripClass::Flag_To_Redraw() {
    IsToRedraw = true;
    if (TacticalMap != nullptr) TacticalMap->IsToRedraw = true;
}

void SidebarClass::Flag_Tab_To_Redraw(int tab) {
    if (tab != ActiveColumn || tab < 0 || tab >= COLUMNS) return;
    IsCameoRefreshPending = true;
    Column[tab].IsToRedraw = true;
    Flag_To_Redraw(0);
}

void SidebarClass::Request_Column_Redraw(int tab) {
    if (tab != ActiveColumn || tab < 0 || tab >= COLUMNS) return;
    Request_Redraw();
}

void SidebarClass::Request_Redraw() {
    IsCameoRefreshPending = true;
    Column[ActiveColumn].IsToRedraw = true;
    Flag_To_Redraw(0);
    if (Frame >= RedrawUntilFrame) RedrawUntilFrame = Frame + 2;
}

void SidebarClass::Flag_Strip_To_Redraw(RTTIType kind) {
    int const tab = Which_Tab(kind, -1);
    if (tab >= 0) Column[tab].Flag_To_Redraw();
}

void SidebarClass::Notice_Object_Change(TechnoClass const* techno) {
    if (techno == nullptr || !IsOpen || PlayerPtr == nullptr) return;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr) return;
    RTTIType const kind = techno->What_Am_I();
    int const tab = Which_Tab(kind, type->Fetch_Heap_ID());
    if (tab < 0) return;
    if (tab == ActiveColumn) {
        if (PlayerPtr->Is_Build_Limited(type)) Request_Redraw();
    } else if (kind == RTTI_BUILDING && static_cast<BuildingTypeClass const*>(type)->Helipad &&
               ActiveColumn == 3) {
        Request_Redraw();
    }
}

void SidebarClass::Flash_Cameo(TechnoTypeClass const* type, int frames) {
    if (type == nullptr) return;
    int index = -1;
    RTTIType kind = RTTI_NONE;
    for (int i = 0; i < InfantryTypes.Count() && index < 0; ++i)
        if (static_cast<TechnoTypeClass const*>(InfantryTypes[i]) == type)
            index = i, kind = RTTI_INFANTRYTYPE;
    for (int i = 0; i < UnitTypes.Count() && index < 0; ++i)
        if (static_cast<TechnoTypeClass const*>(UnitTypes[i]) == type) index = i, kind = RTTI_UNITTYPE;
    for (int i = 0; i < AircraftTypes.Count() && index < 0; ++i)
        if (static_cast<TechnoTypeClass const*>(AircraftTypes[i]) == type)
            index = i, kind = RTTI_AIRCRAFTTYPE;
    for (int i = 0; i < BuildingTypes.Count() && index < 0; ++i)
        if (static_cast<TechnoTypeClass const*>(BuildingTypes[i]) == type)
            index = i, kind = RTTI_BUILDINGTYPE;
    if (index < 0) return;
    int const tab = Which_Tab(kind, index);
    if (tab < 0) return;
    Column[tab].Set_Flash(index, frames);
    RedrawUntilFrame = Frame + frames + 1;
}

void SidebarClass::Start_Tab_Flash(int column) {
    if (column < 0 || column >= COLUMNS) return;
    int const delay = 10 - Frame % 10;
    TabButtons[column].StartFlashing(10, delay, ((Frame + delay) / 10) % 2 == 0);
    IsSidebarRedrawPending = true;
    if (TacticalMap != nullptr) TacticalMap->IsToRedraw = true;
}

bool SidebarClass::Stop_Tab_Flash(int column) {
    if (column < 0 || column >= COLUMNS) return false;
    if (!TabButtons[column].IsFlashing()) return false;
    TabButtons[column].StopFlashing();
    return true;
}

// ---- The cameo buttons.

void SidebarClass::StripClass::SelectClass::Set_Owner(StripClass& strip, int slot) {
    Strip = &strip;
    Slot = slot;
}

bool SidebarClass::StripClass::SelectClass::Is_Hovered() const {
    return IsHovering && !IgnoreInput;
}

void SidebarClass::StripClass::SelectClass::Mouse_Enter() {
    if (ToolTips != nullptr) {
        ToolTips->Save_Timer_Delay();
        ToolTips->Set_Timer_Delay(0);
    }
    IsHovering = true;
    if (Strip != nullptr) Strip->IsToRedraw = true;
    Map.IsSidebarRedrawPending = true;
    SidebarClass::IsToBlitSidebar = true;
    Map.Flag_To_Redraw(0);
}

void SidebarClass::StripClass::SelectClass::Mouse_Leave() {
    if (ToolTips != nullptr) ToolTips->Restore_Timer_Delay();
    IsHovering = false;
    if (Strip != nullptr) Strip->IsToRedraw = true;
    Map.IsSidebarRedrawPending = true;
    SidebarClass::IsToBlitSidebar = true;
    Map.Flag_To_Redraw(0);
}

bool SidebarClass::StripClass::SelectClass::Action(unsigned flags, KeyNumType& key, int modifiers) {
    if (Strip == nullptr) return true;
    StripClass& strip = *Strip;
    int const index = strip.TopRow * 2 + Slot;
    Map.Override_Mouse_Shape(0, false);
    if (index >= strip.CameoCount || index < 0) {
        ControlClass::Action(0, key, modifiers);
        return true;
    }
    unsigned pass = flags & ~unsigned(INPUT_LEFT_UP);
    StripEntry& entry = strip.Cameos[index];
    bool const left = (flags & INPUT_LEFT_PRESS) != 0;
    bool const right = (flags & INPUT_RIGHT_PRESS) != 0;
#if TV2_EDITION_QM
    bool const all = (modifiers & 1) != 0;
#else
    bool const all = false;
#endif
    if (Is_Special(entry.Kind)) {
        if (entry.TypeIndex == -1) pass = 0;
        if (right) {
            Map.PendingTargetIndex = -1;
            SW_AIMING = -1;
        } else if (left) {
            SuperClass* const weapon = Player_Super(entry.TypeIndex);
            if (weapon != nullptr) {
                Click_Sound();
                if (weapon->SW_CAN_FIRE()) {
                    if (weapon->Type != nullptr && weapon->Type->Action != ACTION_NONE) {
                        Leave_Placement();
                        Map.Repair_Mode_Control(0);
                        Map.Sell_Mode_Control(0);
                        Map.IsPlaceBeaconMode = false;
                        Map.IsWaypointMode = false;
                        Map.PendingTargetIndex = entry.TypeIndex;
                        SW_AIMING = entry.TypeIndex;
                        Unselect_All();
                        Speak("EVA_SelectTarget");
                    } else {
                        int const number =
                            weapon->Type != nullptr ? weapon->Type->Fetch_Heap_ID() : entry.TypeIndex;
                        Out_Add(EventClass(Player_Id(), EVENT_SPECIAL_PLACE, number, CELL_NONE));
                    }
                }
            }
        }
        ControlClass::Action(pass, key, modifiers);
        return true;
    }
    TechnoTypeClass const* const type = Fetch_Techno_Type(entry.Kind, entry.TypeIndex);
    if (type == nullptr || PlayerPtr == nullptr) {
        ControlClass::Action(0, key, modifiers);
        return true;
    }
    bool const naval = type->Naval;
#if TV2_EDITION_QM
    EventType const cancel = all ? EVENT_ABANDON_ALL : EVENT_ABANDON;
#else
    EventType const cancel = EVENT_ABANDON;
    (void)all;
#endif
    FactoryClass* const linked = entry.Factory;
    if (right) {
        if (linked != nullptr) {
            if (Map.PendingObject != nullptr && Is_Building(entry.Kind)) Leave_Placement();
            if (Is_Active(linked)) {
                if (OutList.Count < QueueClass<EventClass, 128>::SIZE) {
                    Click_Sound();
                    Speak("EVA_OnHold");
                    Out_Add(Order(EVENT_SUSPEND, entry.Kind, entry.TypeIndex, naval));
                    strip.IsToRedraw = true;
                }
            } else {
                EventClass const order = Order(cancel, entry.Kind, entry.TypeIndex, naval);
#if TV2_EDITION_QM
                if (Out_Add(order)) {
#else
                if (RB_Queue_Five_Add(order)) {
#endif
                    Click_Sound();
                    Speak("EVA_Canceled");
                }
            }
        } else {
            if (entry.RequestState == 1 &&
                Out_Add(Order(EVENT_SUSPEND, entry.Kind, entry.TypeIndex, naval))) {
                entry.RequestState = 2;
                strip.IsToRedraw = true;
                Click_Sound();
                Speak("EVA_OnHold");
            }
            FactoryClass const* const factory =
                PlayerPtr->Fetch_Factory(entry.Kind, naval, entry.BuildCategory);
            if (factory != nullptr && factory->Is_Queued(type)) {
                EventClass const order = Order(cancel, entry.Kind, entry.TypeIndex, naval);
#if TV2_EDITION_QM
                if (Out_Add(order)) Click_Sound();
#else
                if (RB_Queue_Five_Add(order)) Click_Sound();
#endif
            }
        }
    } else if (left) {
        if (linked == nullptr || Is_Active(linked)) {
            FactoryClass const* const factory =
                PlayerPtr->Fetch_Factory(entry.Kind, naval, entry.BuildCategory);
            bool const limited = PlayerPtr->Is_Build_Limited(type);
            bool const busy = Is_Busy(factory);
            bool refused = false;
            bool pending = false;
            char const* speech = nullptr;
            if (busy) {
                if (entry.Kind == RTTI_BUILDINGTYPE) {
                    Speak("EVA_UnableToComply");
                    refused = true;
                } else {
                    pending = PlayerPtr->Is_Production_Pending(entry.Kind, naval, entry.BuildCategory);
                    refused = limited;
                }
            } else if (limited) {
                PlayerPtr->Is_Production_Pending(entry.Kind, naval, entry.BuildCategory);
                refused = true;
            } else {
                speech = entry.Kind == RTTI_INFANTRYTYPE ? "EVA_Training" : "EVA_Building";
                pending = PlayerPtr->Is_Production_Pending(entry.Kind, naval, entry.BuildCategory);
            }
            // A click whose order does not fit the outgoing list changes nothing.
            if (!refused && OutList.Count < QueueClass<EventClass, 128>::SIZE) {
                if (speech != nullptr) Speak(speech);
                Click_Sound();
                if (factory == nullptr && !pending)
                    PlayerPtr->Set_Production_Pending(entry.Kind, naval, entry.BuildCategory);
                RB_Queue_Five_Add(Order(EVENT_PRODUCE, entry.Kind, entry.TypeIndex, naval));
                if (!busy && !pending) {
                    entry.RequestState = 1;
                    strip.IsToRedraw = true;
                    int const cost = type->Cost_Of(PlayerPtr);
                    bool const affordable = PlayerPtr->Available_Money() >= cost * Session.MaxAhead / 54;
                    if (affordable && type->Who_Can_Build_Me(true, false, true, PlayerPtr) != nullptr) {
                        int const rate = Estimate_Delay(Wall_Adjusted_Time(type));
                        entry.EstimateStage.Stage = 0;
                        Restart(entry.EstimateStage, rate, rate);
                    }
                }
            }
        } else if (linked->Has_Completed()) {
            TechnoClass* const object = linked->Get_Object();
            if (object != nullptr) {
                Click_Sound();
                BuildingClass* const builder = object->Who_Can_Build_Me(false, false);
                HouseClass* const owner = object->Owner_HouseClass();
                int const owner_id = owner != nullptr ? owner->ID : Player_Id();
                if (builder == nullptr) {
                    Out_Add(EventClass(owner_id, EVENT_ABANDON, entry.Kind, entry.TypeIndex, naval ? 1 : 0));
                    Speak("EVA_UnableToComply");
                } else if (object->What_Am_I() == RTTI_BUILDING) {
                    if (owner != nullptr) owner->Manual_Place(builder, static_cast<BuildingClass*>(object));
                } else {
                    Out_Add(
                        EventClass(owner_id, EVENT_PLACE, object->What_Am_I(), -1, naval ? 1 : 0, CELL_NONE));
                }
            } else if (Is_Special(entry.Kind)) {
                Map.PendingTargetIndex = 1;
                SW_AIMING = 1;
            }
        } else if (OutList.Count < QueueClass<EventClass, 128>::SIZE) {
            Click_Sound();
            Speak(entry.Kind == RTTI_INFANTRYTYPE ? "EVA_Training" : "EVA_Building");
            PlayerPtr->Set_Production_Pending(entry.Kind, naval, entry.BuildCategory);
            RB_Queue_Five_Add(Order(EVENT_PRODUCE, entry.Kind, entry.TypeIndex, naval));
            entry.RequestState = 1;
            entry.EstimateStage.Stage = strip.Get_Progress(index);
            Restart(entry.EstimateStage, linked->Build_Rate() + 1, linked->Build_Rate() + 1);
            strip.IsToRedraw = true;
            Map.IsSidebarRedrawPending = true;
        }
    }
    ControlClass::Action(pass, key, modifiers);
    return true;
}

// ---- The strip's tick.

void SidebarClass::StripClass::AI(int&, Point2D const&) {
    if (Debug_Map) return;
    bool changed = false;
    int const rows = Max_Visible();
    bool const observer = PlayerPtr != nullptr && PlayerPtr == ObserverPtr;
    int const fits = observer ? rows / 2 : rows;
    int const items = observer ? Map.ObserverCount : (CameoCount + 1) / 2;
    if (!IsSliding && RowsToScroll != 0) {
        if (items <= fits) {
            RowsToScroll = 0;
        } else if (RowsToScroll < 0) {
            if (TopRow > 0) {
                TopRow--;
                RowsToScroll++;
                SlidePixels = 0;
                IsSlideDown = false;
                IsSliding = true;
            } else {
                RowsToScroll = 0;
            }
        } else if (TopRow + fits < items) {
            RowsToScroll--;
            SlidePixels = CameoHeight;
            IsSlideDown = true;
            IsSliding = true;
        } else {
            RowsToScroll = 0;
        }
    }
    if (IsSliding) {
        changed = true;
        if (IsSlideDown) {
            SlidePixels -= SidebarEdgeStep;
            if (SlidePixels <= 0) {
                IsSliding = false;
                SlidePixels = 0;
                TopRow++;
            }
        } else {
            SlidePixels += SidebarEdgeStep;
            if (SlidePixels >= CameoHeight) {
                IsSliding = false;
                SlidePixels = 0;
            }
        }
    }
    if (Frame < Map.RedrawUntilFrame) changed = true;

    if (ColumnIndex == 0 || ColumnIndex == 1) {
        bool flash = false;
        for (int i = 0; i < CameoCount && !flash; ++i) {
            StripEntry const& entry = Cameos[i];
            if (Is_Special(entry.Kind)) {
                SuperClass const* const weapon = Player_Super(entry.TypeIndex);
#if TV2_EDITION_QM
                flash = weapon != nullptr && weapon->ShouldFlashTab();
#else
                flash = weapon != nullptr && weapon->Can_Place();
#endif
            } else if (entry.Factory != nullptr && entry.Factory->Has_Completed()) {
                TechnoClass const* const object = entry.Factory->Get_Object();
                flash = object != nullptr && object->What_Am_I() == RTTI_BUILDING;
            }
        }
        if (flash) {
            if (!Map.TabButtons[ColumnIndex].IsFlashing()) Map.Start_Tab_Flash(ColumnIndex);
        } else {
            Map.Stop_Tab_Flash(ColumnIndex);
        }
    }

    if (IsBuilding) {
        for (int i = 0; i < CameoCount; ++i) {
            StripEntry& entry = Cameos[i];
            if (entry.Factory == nullptr || !entry.Factory->Has_Changed()) continue;
            changed = true;
            if (!entry.Factory->Has_Completed()) continue;
            TechnoClass* const object = entry.Factory->Get_Object();
            if (object == nullptr) continue;
            RTTIType const what = object->What_Am_I();
            if (what == RTTI_UNIT || what == RTTI_AIRCRAFT || what == RTTI_INFANTRY) {
                HouseClass const* const owner = object->Owner_HouseClass();
                TechnoTypeClass const* const type = object->Techno_Type_Class();
                bool const naval = type != nullptr && type->Naval;
                Out_Add(EventClass(owner != nullptr ? owner->ID : Player_Id(), EVENT_PLACE, what, -1,
                                   naval ? 1 : 0, CELL_NONE));
                entry.RequestState = 0;
            } else if (what == RTTI_BUILDING) {
                Speak("EVA_ConstructionComplete");
                Set_Tab_Building(static_cast<BuildingClass*>(object));
            }
        }
    }

    for (int i = 0; i < CameoCount; ++i) {
        StripEntry& entry = Cameos[i];
        if (entry.RequestState != 1) continue;
        StageClass& stage = entry.EstimateStage;
        FactoryClass const* const factory = entry.Factory;
        if (factory != nullptr && (!Is_Active(factory) || factory->Is_On_Hold())) {
            stage.Stage = 0;
            Restart(stage, 0, 0);
            continue;
        }
        if (stage.Rate != 0 && Frames_Left(stage) == 0) {
            stage.Stage += stage.Step;
            stage.IsChanged = true;
            changed = true;
            if (stage.Stage >= LAST_ESTIMATE) {
                stage.Stage = LAST_ESTIMATE;
                Restart(stage, 0, 0);
            } else {
                Restart(stage, stage.Rate, stage.Rate);
            }
        }
    }

    if (observer && IsActive) {
        int const count = Map.ObserverCount;
        int kills[OBSERVER_MAX], units[OBSERVER_MAX], credits[OBSERVER_MAX], schemes[OBSERVER_MAX];
        HouseClass* houses[OBSERVER_MAX];
        for (int i = 0; i < count; ++i) {
            houses[i] = Map.ObserverHouses[i];
            kills[i] = Map.ObserverKills[i];
            units[i] = Map.ObserverUnits[i];
            credits[i] = Map.ObserverCredits[i];
            schemes[i] = Map.ObserverSchemes[i];
        }
        int ranks[OBSERVER_MAX];
        for (int i = 0; i < OBSERVER_MAX; ++i) ranks[i] = Map.ObserverRanks[i];
        Map.Gather_Observer_Statistics();
        bool differs = Map.ObserverCount != count;
        for (int i = 0; i < count && !differs; ++i)
            differs = houses[i] != Map.ObserverHouses[i] || kills[i] != Map.ObserverKills[i] ||
                      units[i] != Map.ObserverUnits[i] || credits[i] != Map.ObserverCredits[i] ||
                      schemes[i] != Map.ObserverSchemes[i];
        for (int i = 0; i < OBSERVER_MAX; ++i) Map.ObserverRanks[i] = ranks[i];
        if (differs) changed = true;
    }

    if (changed) {
        Map.IsCameoRefreshPending = true;
        Map.Column[Map.ActiveColumn].IsToRedraw = true;
        IsToRedraw = true;
        Map.IsSidebarRedrawPending = true;
        SidebarClass::IsToBlitSidebar = true;
        Map.Flag_To_Redraw(0);
    }
}

// ---- Drawing.

void SidebarClass::Print_Cameo_Text(WCHAR const* text, Point2D const& point, TRect<int> const& rect,
                                    int width) {
    if (text == nullptr || SidebarSurface == nullptr) return;
    ColorScheme const* const scheme = Fetch_Scheme_By_Name("DarkRed", 53);
    TRect<int> window(rect.X + point.X, rect.Y, width, rect.Height);
    TRect<int> const clip = Intersect(rect, window);
    Point2D const at{0, point.Y - rect.Y};
    Simple_Text_Print(reinterpret_cast<unsigned short const*>(text), SidebarSurface, &clip, &at, scheme, 0,
                      TEXT_LEFT);
}

void SidebarClass::StripClass::Draw_It(bool complete) {
    if (!IsActive || (!complete && !IsToRedraw)) return;
    IsToRedraw = false;
    SidebarClass::IsToBlitSidebar = true;
    if (SidebarSurface == nullptr) return;
    Surface& surface = *SidebarSurface;
    TRect<int> const clip = surface.Get_Rect();
    int const rows = Max_Visible();
    bool const observer = PlayerPtr != nullptr && PlayerPtr == ObserverPtr;
    if (observer) {
#if TV2_EDITION_QM
        if (rows >= 2) {
            int const x = Origin.X - SidebarRect.X;
            for (int i = 0; i < rows / 2; ++i) {
                int const at = TopRow + i;
                if (at >= Map.ObserverCount || at >= OBSERVER_MAX || Map.ObserverHouses[at] == nullptr) break;
                HouseClass const* const house = Map.ObserverHouses[at];
                int const y = Origin.Y + 100 * i + 1;
                int line = y + 4 + (IsSliding ? SlidePixels - CameoHeight : 0);
                int const scheme_index = Map.ObserverSchemes[at];
                ColorScheme const* const scheme = scheme_index >= 0 && scheme_index < ColorSchemes.Count()
                                                      ? ColorSchemes[scheme_index]
                                                      : nullptr;
                auto print = [&](WCHAR const* text) {
                    Point2D const p{x + 8, line};
                    Simple_Text_Print(reinterpret_cast<unsigned short const*>(text), &surface, &clip, &p,
                                      scheme, 0, TEXT_LEFT);
                    line += 17;
                };
                auto number = [&](char const* label, int value) {
                    unsigned short out[64];
                    TextArg const arg(value);
                    Format_Text(out, std::size(out),
                                reinterpret_cast<unsigned short const*>(StringTable::LoadString(label)), &arg,
                                1);
                    print(reinterpret_cast<WCHAR const*>(out));
                };
                // The side's icon and the country's flag: the panel's art, the expansion's own
                // country through the sidebar's drawer.
                HouseTypeClass const* const country = house->Class;
                if (country != nullptr && SidebarDrawer != nullptr) {
                    static char const* const SIDE_ICONS[] = {"OBSALLI.SHP", "OBSSOVI.SHP", "OBSKALDOR.SHP"};
                    if (country->Side >= 0 && country->Side < 3)
                        Draw_Shape(surface, *SidebarDrawer, Cached_Shape(SIDE_ICONS[country->Side], true), 0,
                                   Point2D{x, y}, clip, CAMEO_FLAGS);
                    static char const* const FLAGS[] = {"USAI.SHP", "JAPI.SHP", "FRAI.SHP", "GERI.SHP",
                                                        "GBRI.SHP", "DJBI.SHP", "ARBI.SHP", "LATI.SHP",
                                                        "RUSI.SHP", "QMII.SHP"};
                    int const number = int(country->CountryIndex);
                    char const* const flag = number >= 0 && number < 10 ? FLAGS[number]
                                             : number == -2             ? "RANI.SHP"
                                             : number == -3             ? "OBSI.SHP"
                                                                        : nullptr;
                    if (flag != nullptr)
                        Draw_Shape(surface, *SidebarDrawer, Cached_Shape(flag, true), 0,
                                   Point2D{x + 70, y + 70}, clip, CAMEO_FLAGS);
                }
                WCHAR name[32] = {};
                for (int c = 0; c < 31 && house->IniName[c] != 0; ++c)
                    name[c] = WCHAR((unsigned char)house->IniName[c]);
                print(name);
                if (Session.Type == GAME_INTERNET) {
                    if (Map.ObserverRanks[at] > 0) {
                        number("GUI:ObsRank", Map.ObserverRanks[at]);
                    } else {
                        print(StringTable::LoadString("TXT_UNRANKED"));
                    }
                }
                number("GUI:ObsKills", Map.ObserverKills[at]);
                number("GUI:ObsUnits", Map.ObserverUnits[at]);
                number("GUI:ObsCredits", Map.ObserverCredits[at]);
            }
        }
#endif
        DrawnSlidePixels = SlidePixels;
        return;
    }
    ConvertClass* const drawer = CameoDrawer != nullptr ? CameoDrawer : SidebarDrawer;
    bool busy = false;
    for (int i = 0; i < CameoCount; ++i)
        busy = busy || Cameos[i].RequestState == 1 || Cameos[i].RequestState == 2;
    int const drawn_rows = rows + (IsSliding ? 1 : 0);
    for (int r = 0; r < drawn_rows; ++r) {
        for (int c = 0; c < 2; ++c) {
            int const x = Origin.X + c * CameoWidth - SidebarRect.X;
            int y = Origin.Y + r * CameoHeight + 1;
            if (IsSliding) y += SlidePixels - CameoHeight;
            int const i = (TopRow + r) * 2 + c;
            if (i >= CameoCount) continue;
            StripEntry const& entry = Cameos[i];
            int const slot = r * 2 + c;
            bool const hover = slot < BUTTONS_PER_COLUMN &&
                               SelectButton[ColumnIndex * BUTTONS_PER_COLUMN + slot].Is_Hovered();
            ShapeSet const* art = nullptr;
            WCHAR const* name = nullptr;
            WCHAR const* text = nullptr;
            int progress = 0;
            bool show_progress = false;
            bool no_clock = false;
            bool darken = false;
            bool held = false;
            TechnoTypeClass const* type = nullptr;
            if (Is_Special(entry.Kind)) {
                art = Get_Special_Cameo(entry.TypeIndex);
                name = Type_Name(Super_Type(entry.TypeIndex));
                SuperClass const* const weapon = Player_Super(entry.TypeIndex);
                if (weapon != nullptr) {
#if TV2_EDITION_QM
                    text = reinterpret_cast<WCHAR const*>(weapon->NameReadiness());
                    no_clock = !weapon->ShouldDrawProgress();
#else
                    text = reinterpret_cast<WCHAR const*>(weapon->State_String());
                    no_clock = !weapon->Is_Charging();
#endif
                    progress = weapon->Anim_Stage();
                }
                show_progress = true;
            } else {
                type = Fetch_Techno_Type(entry.Kind, entry.TypeIndex);
                if (type == nullptr) {
                    if (complete && hover) surface.Draw_Rect(TRect<int>(x, y, 60, 48), int(Tooltip_Pixel()));
                    continue;
                }
                art = type->Get_Cameo_Data();
                name = Type_Name(type);
                if (entry.Kind == RTTI_BUILDINGTYPE && busy) {
                    darken = true;
                } else {
                    darken = PlayerPtr == nullptr ||
                             type->Who_Can_Build_Me(true, false, true, PlayerPtr) == nullptr ||
                             PlayerPtr->Can_Build(type, false, false) == -1 ||
                             PlayerPtr->Is_Build_Limited(type);
                }
                FactoryClass* const factory = entry.Factory;
                if (factory != nullptr) {
                    show_progress = true;
                    bool const done = factory->Has_Completed();
                    if (done) {
                        text = StringTable::LoadString("TXT_READY");
                        if (!complete) continue;
                    }
                    progress = factory->Completion();
                    if (entry.RequestState == 1 && progress < entry.EstimateStage.Stage) {
                        progress = (entry.EstimateStage.Stage + progress) / 2;
                        darken = false;
                    }
                    held = !Is_Active(factory);
                } else if (entry.RequestState == 0) {
                    if (!complete) continue;
                } else if (entry.RequestState == 1) {
                    progress = entry.EstimateStage.Stage > 0 ? entry.EstimateStage.Stage / 2 : 0;
                    show_progress = true;
                    darken = false;
                } else {
                    if (!complete) continue;
                    show_progress = true;
                    darken = true;
                    held = true;
                }
            }
            if (art != nullptr && drawer != nullptr)
                Draw_Shape(surface, *drawer, art, 0, Point2D{x, y}, clip, CAMEO_FLAGS);
            if (hover) surface.Draw_Rect(TRect<int>(x, y, 60, 48), int(Tooltip_Pixel()));
            if (darken && DarkenShapes != nullptr && drawer != nullptr)
                Draw_Shape(surface, *drawer, DarkenShapes, 0, Point2D{x, y}, clip, DARKEN_FLAGS);
            if (Frame < entry.FlashUntil && Frame % 16 > 8 && DarkenShapes != nullptr && drawer != nullptr)
                Draw_Shape(surface, *drawer, DarkenShapes, 0, Point2D{x, y}, clip, HALF_FLAGS);
            if (Map.IsCameoTextShown) Print_Cameo_Text(name, Point2D{x, y + 36}, clip, 60);
            bool counted = false;
            if (type != nullptr && PlayerPtr != nullptr) {
                FactoryClass const* const factory = PlayerPtr->Fetch_Factory(entry.Kind, type->Naval, 0);
                if (factory != nullptr) {
                    int const total = factory->Total(type);
                    TechnoClass const* const object = factory->Get_Object();
                    if (total > 1 ||
                        (total == 1 && (object == nullptr || object->Techno_Type_Class() != type))) {
                        WCHAR count[16] = {};
                        char digits[16];
                        std::snprintf(digits, sizeof digits, "%d", total);
                        for (int d = 0; digits[d] != 0; ++d) count[d] = WCHAR(digits[d]);
                        Boxed_Text(surface, count, Point2D{x + 60, y + 1}, TEXT_RIGHT);
                        counted = true;
                    }
                }
            }
            if (show_progress) {
                Boxed_Text(surface, text, Point2D{x + 30, y + 1}, TEXT_CENTRE);
                if (!no_clock) {
                    if (ClockShapes != nullptr && drawer != nullptr)
                        Draw_Shape(surface, *drawer, ClockShapes, progress + 1, Point2D{x, y}, clip,
                                   HALF_FLAGS);
                    if (held || entry.RequestState == 2) {
                        WCHAR const* const hold = StringTable::LoadString("TXT_HOLD");
                        if (counted) {
                            Boxed_Text(surface, hold, Point2D{x + 2, y + 1}, TEXT_LEFT);
                        } else {
                            Boxed_Text(surface, hold, Point2D{x + 30, y + 1}, TEXT_CENTRE);
                        }
                    }
                }
            }
        }
    }
    DrawnSlidePixels = SlidePixels;
}

WCHAR const* SidebarClass::StripClass::Help_Text(int slot) {
    if (!GameActive) return nullptr;
    int const index = slot + 2 * TopRow;
    if (slot < 0 || index >= CameoCount) return nullptr;
    StripEntry const& entry = Cameos[index];
    if (Is_Special(entry.Kind)) return Type_Name(Super_Type(entry.TypeIndex));
    TechnoTypeClass const* const type = Fetch_Techno_Type(entry.Kind, entry.TypeIndex);
    if (type == nullptr) return nullptr;
    int const cost = type->Cost_Of(PlayerPtr);
    auto out = reinterpret_cast<unsigned short*>(CameoHelpBuffer);
    if (Map.IsCameoTextShown) {
        TextArg const args[] = {TextArg(cost)};
        Format_Text(out, std::size(CameoHelpBuffer),
                    reinterpret_cast<unsigned short const*>(StringTable::LoadString("TXT_MONEY_FORMAT_1")),
                    args, 1);
    } else {
        TextArg const args[] = {TextArg(Type_Name(type)), TextArg(cost)};
        Format_Text(out, std::size(CameoHelpBuffer),
                    reinterpret_cast<unsigned short const*>(StringTable::LoadString("TXT_MONEY_FORMAT_2")),
                    args, 2);
    }
    for (WCHAR& c : CameoHelpBuffer) {
        if (c == 0) break;
        if (c == ' ') c = '\n';
    }
    return CameoHelpBuffer;
}
