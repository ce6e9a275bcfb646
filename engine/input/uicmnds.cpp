// What the selection keys do: the ten teams, selecting combatants and types, the health,
// veterancy and type walks, stepping between objects and centring the view, with the state those
// commands keep from one press to the next.
#include "input/uicmnds.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "gadgets/textformat.h"
#include "game/helpers.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "lobby/lobby.h"
#include "map/cell.h"
#include "net/ipx.h"
#include "net/ownertalk.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/techno.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/crt/crt_string.h"
#include "originalglobals.h"

DynamicVectorClass<TechnoClass*>* TypeSelectList = nullptr;
int TypeSelectMode = 0;
bool SelectAcrossMap = false;
bool TypeSelectKeyHeld = false;
DWORD TypeSelectKeyTime = 0;
int GroupSelectFrame = -100;
int GroupSelectGroup = -1;
int LastHealthKind = -1;
int LastRankKind = -1;
char LastTypeName[LAST_TYPE_NAME_SIZE] = {};
int LastTypeCost = 0;
bool AttackMoveMode = false;
int CheerFrame = 0;
int RadarJumpFrame = -100;
BuildingClass* SidebarStructureTabObject = nullptr;
BuildingClass* SidebarDefenseTabObject = nullptr;
#if TV2_EDITION_QM
// The expansion's executable holds the start values of the selection memory; until one is
// identified they are the base edition's.
TV2_ORIGINAL_GLOBAL(GroupSelectFrame, 4, 0)
TV2_ORIGINAL_GLOBAL(GroupSelectGroup, 4, 0)
TV2_ORIGINAL_GLOBAL(RadarJumpFrame, 4, 0)
TV2_ORIGINAL_GLOBAL(LastHealthKind, 4, 0)
TV2_ORIGINAL_GLOBAL(LastRankKind, 4, 0)
TV2_ORIGINAL_GLOBAL(TypeSelectKeyTime, 4, 0)
#endif

namespace {

using TechnoList = DynamicVectorClass<TechnoClass*>;
using NameList = DynamicVectorClass<char const*>;

enum {
    MESSAGE_STYLE = 0x4046,
    MESSAGE_TICKS = 240,
    // The player's formats are cut here, terminator included.
    MESSAGE_SIZE = 256,
    LABEL_SIZE = 100,
    LIST_GROWTH = 10,
#if TV2_EDITION_QM
    DOUBLE_PRESS_MS = 799,
#else
    DOUBLE_PRESS_FRAMES = 24,
#endif
    TYPE_SELECT_TAP_MS = 500,
};

// Room for `most` up front: a list grown ten at a time copies itself over and over.
TechnoList* New_List(int most = 0) {
    auto* list = new TechnoList;
    if (most > 0) list->Resize(most);
    list->Set_Growth_Step(LIST_GROWTH);
    return list;
}

void Command_Message(WCHAR const* text) {
    Show_Player_Message(text, -1);
}

// A multiplayer game asks the house; a single-player game reads its flag alone.
bool Is_Owned(TechnoClass const* techno) {
    HouseClass const* const house = techno->House;
    if (house == nullptr) return false;
    return Session.Type != GAME_NORMAL ? house->Is_Player_Control() : house->PlayerControl;
}

bool Is_Member(TechnoClass const* techno, int team) {
    return techno != nullptr && !techno->IsInLimbo && Is_Owned(techno) && techno->GroupNumber == team - 1;
}

bool Is_Building(TechnoClass const* techno) {
    return techno->What_Am_I() == RTTI_BUILDING;
}

bool Is_Combatant(TechnoClass const* techno) {
    if (Is_Building(techno)) return false;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    if (type == nullptr || !type->IsSelectableCombatant) return false;
#if TV2_EDITION_QM
    if (!techno->CanBeSelectedNow()) return false;
#endif
    return true;
}

char const* Type_Name(ObjectClass const* object) {
    ObjectTypeClass const* const type = object->Class_Of();
    return type != nullptr ? type->ID_Name() : nullptr;
}

bool Has_Type_Name(TechnoClass const* techno, char const* name) {
    char const* const own = Type_Name(techno);
    return own != nullptr && name != nullptr && std::strcmp(own, name) == 0;
}

// The selection's first entry is the team's own moving member.
bool Selection_Starts_With_Member(int team) {
    ObjectClass* const first = CurrentObject[0];
    return first != nullptr && first->Is_Foot_Kind() &&
           static_cast<TechnoClass*>(first)->GroupNumber == team - 1;
}

// Power, waypoint, repair and sell modes end before the view or the selection jumps; the team keys
// also end beacon placement.
void Four_Mode_Switches() {
    Map.Power_Mode_Control(0);
    Map.Waypoint_Mode_Control(0, false);
    Map.Repair_Mode_Control(0);
    Map.Sell_Mode_Control(0);
}

void Five_Mode_Switches() {
    Four_Mode_Switches();
    Map.Place_Beacon_Mode_Control(0);
}

// Selects every member of the team not yet selected; only the first may answer.
void Select_Members(int team, bool flash) {
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (!Is_Member(techno, team) || techno->IsSelected) continue;
        techno->Select();
        if (flash && Rule != nullptr) techno->RadarFlashTimer = Rule->RadarCombatFlashTime;
        AllowVoice = false;
    }
}

TechnoList* Map_Wide_Owned() {
    return Collect_Technos(Is_Owned_Active, nullptr);
}

TechnoList* On_Screen_Owned() {
#if TV2_EDITION_QM
    return Collect_Owned_Visible();
#else
    return Collect_Visible(Is_Owned_Active, nullptr);
#endif
}

TechnoList* On_Screen_Of_Name(char const* name) {
#if TV2_EDITION_QM
    return Visible_Of_Name(name);
#else
    return Collect_Visible(Is_Player_Alive_Unit_Of, name);
#endif
}

// The candidates of combatant and type select: the whole map once widened, else the screen, which
// widens to the map when it holds nothing more to take.
template <class Takes> TechnoList* Widening_Candidates(int mode, Takes takes) {
    if (TypeSelectMode == mode && SelectAcrossMap) return Map_Wide_Owned();
    TechnoList* const screen = On_Screen_Owned();
    for (int i = 0; i < screen->Count(); i++) {
        TechnoClass* const techno = (*screen)[i];
        if (takes(techno) && !techno->IsSelected) return screen;
    }
    delete screen;
    SelectAcrossMap = true;
    return Map_Wide_Owned();
}

TechnoList* Type_Candidates(char const* name) {
    return SelectAcrossMap ? Collect_Technos(Is_Player_Alive_Unit_Of, name) : On_Screen_Of_Name(name);
}

void Add_Name(NameList& names, char const* name) {
    if (name != nullptr && Find_Name(names, name) == -1) names.Add(name);
}

// The type names of the selection in order; the expansion counts a type's deployed and undeployed
// forms as the same type.
void Collect_Selected_Type_Names(NameList& names) {
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass const* const object = CurrentObject[i];
        if (object == nullptr) continue;
        Add_Name(names, Type_Name(object));
#if TV2_EDITION_QM
        TechnoTypeClass const* const type = object->Is_Techno_Kind() ? object->Techno_Type_Class() : nullptr;
        if (type == nullptr) continue;
        if (type->DeploysInto != nullptr) Add_Name(names, type->DeploysInto->ID_Name());
        if (type->UndeploysInto != nullptr) Add_Name(names, type->UndeploysInto->ID_Name());
#endif
    }
}

#if TV2_EDITION_QM
bool Undeploys(TechnoClass const* techno) {
    if (!Is_Building(techno)) return false;
    TechnoTypeClass const* const type = techno->Techno_Type_Class();
    return type != nullptr && type->UndeploysInto != nullptr;
}
#endif

// The walk's successor: -1 and anything unknown start again at 0.
int Next_Kind(int kind) {
    return kind >= 0 && kind < 2 ? kind + 1 : 0;
}

int Health_Kind(TechnoClass const* techno) {
    return techno->GetHealthStatus();
}

int Rank_Kind(TechnoClass const* techno) {
    return techno->Veterancy.Remaining_Levels();
}

// One press of the health or veterancy walk.
void Navigate(bool replace, int mode, int& last_kind, int (*kind_of)(TechnoClass const*),
              WCHAR const* (*label_of)(int)) {
    if (MuteSWLaunches) return;
    int kind = 0;
    // A list freed under a running walk starts the walk again.
    if (TypeSelectMode == mode && TypeSelectList != nullptr) {
        kind = Next_Kind(last_kind);
        if (replace) Unselect_All();
    } else {
        Refresh_Type_Select_List();
        Unselect_All();
    }
    for (int i = 0; i < TypeSelectList->Count(); i++) {
        TechnoClass* const techno = (*TypeSelectList)[i];
        if (techno != nullptr && kind_of(techno) == kind) techno->Select();
    }
    WCHAR const* label = label_of(kind);
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass const* const object = CurrentObject[i];
        if (object->Is_Techno_Kind() && kind_of(static_cast<TechnoClass const*>(object)) != kind) {
            label = StringTable::LoadString("MSG:Mixed");
            break;
        }
    }
    WCHAR text[MESSAGE_SIZE];
    Get_Selection_Info_Text(text, MESSAGE_SIZE, label);
    Command_Message(text);
    last_kind = kind;
    Set_Type_Select_Mode(TypeSelectList->Count() > 0 ? mode : 0);
}

bool Selectable_For_Type_Walk(TechnoClass const* techno, char const* name) {
    if (!Has_Type_Name(techno, name)) return false;
#if TV2_EDITION_QM
    if (!techno->CanBeSelectedNow()) return false;
#endif
    return true;
}

int Cost_In_List(TechnoList const* list, char const* name) {
    int total = 0;
    for (int i = 0; i < list->Count(); i++) {
        TechnoClass const* const techno = (*list)[i];
        if (techno == nullptr || !Has_Type_Name(techno, name)) continue;
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        if (type != nullptr) total += type->Cost_Of(techno->House);
    }
    return total;
}

void Copy_Name(char* to, char const* name) {
    std::strncpy(to, name != nullptr ? name : "", LAST_TYPE_NAME_SIZE - 1);
    to[LAST_TYPE_NAME_SIZE - 1] = '\0';
}

void Copy_Text(WCHAR* buffer, int size, WCHAR const* text) {
    int n = 0;
    for (; text != nullptr && text[n] != 0 && n < size - 1; n++) buffer[n] = text[n];
    buffer[n] = 0;
}

// Where the centre-on-base walk has got to.
struct BaseSearch {
    Coord Best = COORD_NONE;
    Coord Fallback = COORD_NONE;

    // False once the primary construction yard has been met.
    bool Consider(BuildingClass const* building) {
        if (building == nullptr || building->IsInLimbo) return true;
        auto const* type = static_cast<BuildingTypeClass const*>(building->Class_Of());
        if (type != nullptr && type->ConstructionYard) {
            Best = building->Center_Coord();
            return !building->IsPrimaryFactory;
        }
        if (Fallback == COORD_NONE) Fallback = building->Center_Coord();
        return true;
    }
};

bool Is_Base_Unit(UnitClass const* unit, HouseClass const* house) {
    if (Rule == nullptr) return false;
    UnitTypeClass const* const type = static_cast<UnitTypeClass const*>(unit->Class_Of());
    if (type == nullptr) return false;
#if TV2_EDITION_QM
    (void)house;
    return Rule->BaseUnit.ID(type) != -1;
#else
    return house->Get_First_Ownable(Rule->BaseUnit) == type;
#endif
}

} // namespace

// ---- State ----

void Reset_Group_Select() {
    GroupSelectGroup = -1;
#if TV2_EDITION_QM
    // Long enough ago that neither counts as a second press.
    int const long_ago = int(GetTickCount() - 1601);
    GroupSelectFrame = long_ago;
    RadarJumpFrame = long_ago;
    CheerFrame = -100;
#else
    GroupSelectFrame = -100;
    RadarJumpFrame = -100;
    // A cheer late in one game would otherwise hold the cheer back early in the next.
    CheerFrame = 0;
#endif
}

void Set_Type_Select_Mode(int mode) {
    TypeSelectMode = mode;
    AttackMoveMode = false;
}

void Detach_From_Command_List(AbstractClass const* thing) {
    if (TypeSelectList == nullptr) return;
    for (int i = TypeSelectList->Count() - 1; i >= 0; i--) {
        if (static_cast<AbstractClass const*>((*TypeSelectList)[i]) == thing) {
            TypeSelectList->Delete_Index(i);
            return;
        }
    }
}

void Free_Type_Select_List() {
    delete TypeSelectList;
    TypeSelectList = nullptr;
}

// ---- Teams ----

void Group_Assign(int team) {
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || !Is_Owned(techno)) continue;
#if !TV2_EDITION_QM
        // Passengers keep their team here; the expansion takes them out of it too.
        if (techno->IsInLimbo) continue;
#endif
        if (techno->GroupNumber == team - 1) techno->GroupNumber = -1;
        if (techno->IsSelected) techno->GroupNumber = team - 1;
    }
}

void Group_Clear(int team) {
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || !Is_Owned(techno) || techno->GroupNumber != team - 1) continue;
#if !TV2_EDITION_QM
        if (techno->IsInLimbo) continue;
#endif
        techno->GroupNumber = -1;
    }
}

int Group_Count(int team) {
    int count = 0;
    for (int i = 0; i < Technos.Count(); i++) count += Is_Member(Technos[i], team) ? 1 : 0;
    return count;
}

bool Group_Is_All_Selected(int team) {
    for (int i = 0; i < Technos.Count(); i++) {
        if (Is_Member(Technos[i], team) && !Technos[i]->IsSelected) return false;
    }
    return true;
}

bool Group_Is_Selection(int team) {
    for (int i = Technos.Count() - 1; i >= 0; i--) {
        TechnoClass const* const techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo || !Is_Owned(techno)) continue;
        if ((techno->GroupNumber == team - 1) != techno->IsSelected) return false;
    }
    return true;
}

void Group_Select(int team) {
    Five_Mode_Switches();
#if TV2_EDITION_QM
    bool const again = DWORD(GetTickCount() - DWORD(GroupSelectFrame)) <= DWORD(DOUBLE_PRESS_MS);
#else
    bool const again = Frame - GroupSelectFrame <= DOUBLE_PRESS_FRAMES;
#endif
    if (again && team == GroupSelectGroup && Group_Is_Selection(team)) {
        Group_Reselect(team);
        return;
    }
#if TV2_EDITION_QM
    GroupSelectFrame = int(GetTickCount());
#else
    GroupSelectFrame = Frame;
#endif
    GroupSelectGroup = team;
    Unselect_All();
    AllowVoice = true;
    Select_Members(team, true);
    AllowVoice = true;
    TechnoClass::Reset_Action_Line_Timer();
}

void Group_Reselect(int team) {
    Five_Mode_Switches();
    // A selection led by one of the team's own moving members is kept and the rest added to it.
    if (CurrentObject.Count() > 0 && !Selection_Starts_With_Member(team)) Unselect_All();
    Select_Members(team, false);
    Map.Center_Map();
    Map.Flag_To_Redraw(1);
    AllowVoice = true;
}

void Group_Select_Members(int team) {
    Five_Mode_Switches();
    AllowVoice = true;
    Select_Members(team, false);
    AllowVoice = true;
}

// ---- Combatant and type select ----

void Select_All_Combatants(bool replace) {
    if (MuteSWLaunches) return;
    Unselect_Foreign_Object();
    if (TypeSelectMode != 1) SelectAcrossMap = false;
    TechnoList* const candidates = Widening_Candidates(1, Is_Combatant);
    if (replace) Unselect_All();
    for (int i = 0; i < candidates->Count(); i++) {
        TechnoClass* const techno = (*candidates)[i];
        if (Is_Combatant(techno)) techno->Select();
    }
    delete candidates;
    WCHAR text[MESSAGE_SIZE];
    Get_Selection_Scope_Text(text, MESSAGE_SIZE);
    Command_Message(text);
    Set_Type_Select_Mode(1);
}

void Type_Select_Key_Down() {
    if (TypeSelectKeyHeld) return;
    TypeSelectKeyHeld = true;
    TypeSelectKeyTime = GetTickCount();
}

void Type_Select_Key_Up() {
    if (!TypeSelectKeyHeld) return;
    TypeSelectKeyHeld = false;
    int const held = int(GetTickCount() - TypeSelectKeyTime);
    // A longer hold was for clicks and bands of one type.
    if (held >= -TYPE_SELECT_TAP_MS && held <= TYPE_SELECT_TAP_MS) {
        Command_Type_Select();
        Map.Flag_To_Redraw(1);
    }
}

bool Is_Type_Select_Key_Held() {
    return TypeSelectKeyHeld;
}

void Command_Type_Select() {
    if (MuteSWLaunches) return;
    Unselect_Foreign_Object();
    if (TypeSelectMode != 2) SelectAcrossMap = false;
    NameList names;
    names.Set_Growth_Step(LIST_GROWTH);
    Collect_Selected_Type_Names(names);
    auto matches = [&names](TechnoClass* techno) { return Is_Named_Selectable(techno, names); };
    TechnoList* const candidates = Widening_Candidates(2, matches);
    for (int i = 0; i < candidates->Count(); i++) {
        TechnoClass* const techno = (*candidates)[i];
        if (matches(techno)) techno->Select();
    }
    delete candidates;
    WCHAR text[MESSAGE_SIZE];
    Get_Selection_Scope_Text(text, MESSAGE_SIZE);
    Command_Message(text);
    Set_Type_Select_Mode(2);
}

void Select_Type(char const* name) {
    bool const voice = AllowVoice;
    AllowVoice = false;
    TechnoList* const candidates = Type_Candidates(name);
    for (int i = 0; i < candidates->Count(); i++) (*candidates)[i]->Select();
    delete candidates;
    AllowVoice = voice;
}

void Unselect_Type(char const* name) {
    TechnoList* const candidates = Type_Candidates(name);
    for (int i = 0; i < candidates->Count(); i++) (*candidates)[i]->Unselect();
    delete candidates;
}

void For_Each_Of_Type(char const* name, void (*function)(TechnoClass*, void*), void* value) {
    TechnoList* const candidates = Type_Candidates(name);
    for (int i = 0; i < candidates->Count(); i++) function((*candidates)[i], value);
    delete candidates;
}

// ---- Health, veterancy and type walks ----

WCHAR const* Health_Message(int kind) {
    static char const* const LABELS[] = {"MSG:Critical", "MSG:HeavilyDamaged", "MSG:Healthy"};
    return kind >= 0 && kind < 3 ? StringTable::LoadString(LABELS[kind]) : u"";
}

WCHAR const* Rank_Message(int kind) {
    static char const* const LABELS[] = {"MSG:Elite", "MSG:Veteran", "MSG:LittleExperience"};
    return kind >= 0 && kind < 3 ? StringTable::LoadString(LABELS[kind]) : u"";
}

#if !TV2_EDITION_QM
int Next_Rank_Kind(int kind) {
    return Next_Kind(kind);
}
#endif

void Select_By_Health(bool replace) {
    Navigate(replace, 3, LastHealthKind, Health_Kind, Health_Message);
}

void Select_By_Rank(bool replace) {
    Navigate(replace, 4, LastRankKind, Rank_Kind, Rank_Message);
}

void Refresh_Type_Select_List() {
    Free_Type_Select_List();
    TypeSelectList = Collect_Selected();
    if (TypeSelectList->Count() == 0) {
        Free_Type_Select_List();
        TypeSelectList = Collect_Visible(Is_Selectable_Player_Techno, nullptr);
    }
}

char* Pick_Type_By_Cost(TechnoList const* list, char const* previous, int limit, int& total) {
    NameList names;
    names.Set_Growth_Step(LIST_GROWTH);
    for (int i = 0; list != nullptr && i < list->Count(); i++) {
        if ((*list)[i] != nullptr) Add_Name(names, Type_Name((*list)[i]));
    }
    int chosen = -1;
    int chosen_total = 0;
    if (previous != nullptr) {
        for (int i = 0; i < names.Count(); i++) {
            if (std::strcmp(names[i], previous) == 0) continue;
            int const sum = Cost_In_List(list, names[i]);
            if (sum < limit && sum > chosen_total) {
                chosen = i;
                chosen_total = sum;
            }
        }
    }
    if (chosen == -1) {
        chosen_total = 0;
        for (int i = 0; i < names.Count(); i++) {
            int const sum = Cost_In_List(list, names[i]);
            if (chosen == -1 || sum > chosen_total) {
                chosen = i;
                chosen_total = sum;
            }
        }
    }
    total = chosen == -1 ? 0 : chosen_total;
    char* const name = new char[LAST_TYPE_NAME_SIZE];
    Copy_Name(name, chosen != -1 ? names[chosen] : previous);
    return name;
}

void Select_By_Type(bool replace) {
    if (MuteSWLaunches) return;
    int total = 0;
    char* type = nullptr;
    if (TypeSelectMode == 5 && TypeSelectList != nullptr) {
        type = Pick_Type_By_Cost(TypeSelectList, LastTypeName, LastTypeCost, total);
        if (replace) Unselect_All();
    } else {
        Refresh_Type_Select_List();
        Unselect_All();
        type = Pick_Type_By_Cost(TypeSelectList, nullptr, INT_MAX, total);
    }
    for (int i = 0; i < TypeSelectList->Count(); i++) {
        TechnoClass* const techno = (*TypeSelectList)[i];
        if (techno != nullptr && Selectable_For_Type_Walk(techno, type)) techno->Select();
    }
    WCHAR const* label = nullptr;
    if (CurrentObject.Count() > 0) {
        ObjectTypeClass const* const first = CurrentObject[0]->Class_Of();
        label = first != nullptr ? first->UINameText : nullptr;
    }
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass const* const object = CurrentObject[i];
        if (object->Is_Techno_Kind() &&
            !Selectable_For_Type_Walk(static_cast<TechnoClass const*>(object), type)) {
            label = StringTable::LoadString("MSG:Mixed");
            break;
        }
    }
    WCHAR text[MESSAGE_SIZE];
    Get_Selection_Info_Text(text, MESSAGE_SIZE, label);
    Command_Message(text);
    LastTypeCost = total;
    Copy_Name(LastTypeName, type);
    delete[] type;
    Set_Type_Select_Mode(CurrentObject.Count() > 0 ? 5 : 0);
}

void Get_Selection_Info_Text(WCHAR* buffer, int size, WCHAR const* label) {
    if (buffer == nullptr || size <= 0) return;
    if (label == nullptr || TypeSelectList == nullptr || TypeSelectList->Count() == 0) {
        Copy_Text(buffer, size, StringTable::LoadString("MSG:NavEmpty"));
        return;
    }
    WCHAR upper[LABEL_SIZE];
    Copy_Text(upper, LABEL_SIZE, label);
    for (int i = 0; upper[i] != 0; i++) upper[i] = tv2_towupper(upper[i]);
    WCHAR const* format = nullptr;
    int count = 0;
    if (CurrentObject.Count() > 0) {
        int cost = 0;
        for (int i = 0; i < CurrentObject.Count(); i++) {
            ObjectClass const* const object = CurrentObject[i];
            if (!object->Is_Techno_Kind()) continue;
            auto const* techno = static_cast<TechnoClass const*>(object);
            TechnoTypeClass const* const type = techno->Techno_Type_Class();
            if (type != nullptr) cost += type->Cost_Of(techno->House);
        }
        format = StringTable::LoadString("MSG:UnitsWorth");
        TextArg const args[] = {CurrentObject.Count(), upper, cost};
        count = 3;
        Format_Text(reinterpret_cast<unsigned short*>(buffer), size_t(size),
                    reinterpret_cast<unsigned short const*>(format), args, count);
    } else {
        format = StringTable::LoadString("MSG:NoUnitsSel");
        TextArg const args[] = {upper};
        Format_Text(reinterpret_cast<unsigned short*>(buffer), size_t(size),
                    reinterpret_cast<unsigned short const*>(format), args, 1);
    }
}

void Get_Selection_Scope_Text(WCHAR* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    char const* const label = CurrentObject.Count() == 0 ? "MSG:NothingSelected"
                              : SelectAcrossMap          ? "MSG:SelAcrossMap"
                                                         : "MSG:SelAcrossScreen";
    Copy_Text(buffer, size, StringTable::LoadString(label));
}

// ---- Stepping and centring ----

namespace {

void Step_To(ObjectClass* object) {
    if (object == nullptr) return;
    Unselect_All();
    object->Select();
    Map.Center_Map();
    Map.Flag_To_Redraw(1);
}

} // namespace

void Command_Next_Object() {
    Four_Mode_Switches();
    Step_To(Map.Next_Object(CurrentObject.Count() > 0 ? CurrentObject[0] : nullptr));
}

void Command_Prev_Object() {
    Four_Mode_Switches();
    Step_To(Map.Prev_Object(CurrentObject.Count() > 0 ? CurrentObject[0] : nullptr));
}

void Command_Center_View() {
    if (CurrentObject.Count() == 0) return;
    Map.Center_Map();
    Map.Flag_To_Redraw(1);
}

void Command_Center_Base() {
    BaseSearch search;
    HouseClass* const house = PlayerPtr;
    if (house != nullptr && house->BuildingCount > 0) {
#if TV2_EDITION_QM
        for (int i = house->Buildings.Count() - 1; i >= 0; i--) {
            if (!search.Consider(house->Buildings[i])) break;
        }
#else
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || !Is_Owned(building)) continue;
            if (!search.Consider(building)) break;
        }
#endif
    }
    if (house != nullptr && search.Best == COORD_NONE && search.Fallback == COORD_NONE &&
        house->UnitCount > 0) {
#if TV2_EDITION_QM
        for (int i = Units.Count() - 1; i >= 0; i--) {
#else
        for (int i = 0; i < Units.Count(); i++) {
#endif
            UnitClass const* const unit = Units[i];
            if (unit == nullptr || unit->IsInLimbo || !Is_Owned(unit)) continue;
            if (Is_Base_Unit(unit, house)) {
                search.Best = unit->Center_Coord();
                break;
            }
        }
    }
#if TV2_EDITION_QM
    if (house != nullptr && house->Get_Base_Coord() != COORD_NONE) search.Fallback = house->Get_Base_Coord();
#endif
    if (TacticalMap != nullptr) {
        if (search.Best != COORD_NONE) {
            TacticalMap->Set_Tactical_Position(search.Best);
        } else if (search.Fallback != COORD_NONE) {
            TacticalMap->Set_Tactical_Position(search.Fallback);
        }
    }
    if (Map.PendingObjectType != nullptr) Map.Set_Cursor_Pos(CELL_NONE);
    Map.Set_To_Follow(nullptr);
    Map.Flag_To_Redraw(1);
}

// ---- Collectors and tests ----

DynamicVectorClass<TechnoClass*>* Collect_Technos(TechnoTestType test, void const* value) {
    TechnoList* const list = New_List(Technos.Count());
    for (int i = 0; i < Technos.Count(); i++) {
        if (test(Technos[i], value)) list->Add(Technos[i]);
    }
    return list;
}

DynamicVectorClass<TechnoClass*>* Collect_Visible(TechnoTestType test, void const* value) {
    int const count = TacticalMap != nullptr ? TacticalMap->Selectable_Count() : 0;
    TechnoList* const list = New_List(count);
    for (int i = 0; i < count; i++) {
        ObjectClass* const object = TacticalMap->Selectable_Object(i);
        if (object == nullptr || !object->Is_Techno_Kind()) continue;
        auto* const techno = static_cast<TechnoClass*>(object);
        if (test(techno, value)) list->Add(techno);
    }
    return list;
}

DynamicVectorClass<TechnoClass*>* Collect_Selected() {
    TechnoList* const list = New_List();
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass* const object = CurrentObject[i];
        if (object != nullptr && object->Is_Techno_Kind()) list->Add(static_cast<TechnoClass*>(object));
    }
    return list;
}

#if TV2_EDITION_QM
DynamicVectorClass<TechnoClass*>* Collect_Owned_Visible() {
    return Collect_Visible(Is_Owned_Active, nullptr);
}

DynamicVectorClass<TechnoClass*>* Visible_Of_Name(char const* name) {
    return Collect_Visible(Is_Player_Alive_Unit_Of, name);
}

bool Is_Techno(ObjectClass const* object) {
    return object != nullptr && object->Is_Techno_Kind();
}
#endif

bool Is_Owned_Active(TechnoClass* techno, void const*) {
    return techno != nullptr && techno->IsAlive && Is_Owned(techno);
}

bool Is_Selectable_Player_Techno(TechnoClass* techno, void const*) {
    return Is_Owned_Active(techno, nullptr) && !Is_Building(techno);
}

bool Is_Player_Alive_Unit_Of(TechnoClass* techno, void const* name) {
    return Is_Owned_Active(techno, nullptr) && techno->Is_Type_Named(static_cast<char const*>(name));
}

bool Is_Selectable_Combatant(TechnoClass* techno, void const*) {
    return techno != nullptr && Is_Combatant(techno);
}

#if !TV2_EDITION_QM
bool Is_Unselected_Combatant(TechnoClass* techno, void const*) {
    return Is_Selectable_Combatant(techno, nullptr) && !techno->IsSelected;
}
#endif

void For_Each(DynamicVectorClass<TechnoClass*> const* list, TechnoActionType function, void* value) {
    for (int i = 0; i < list->Count(); i++) function((*list)[i], value);
}

void For_Each_If(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value,
                 TechnoActionType function, void* value2) {
    for (int i = 0; i < list->Count(); i++) {
        if (test((*list)[i], value)) function((*list)[i], value2);
    }
}

bool All_Of(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value) {
    for (int i = 0; i < list->Count(); i++) {
        if (!test((*list)[i], value)) return false;
    }
    return true;
}

bool Any_Of(DynamicVectorClass<TechnoClass*> const* list, TechnoTestType test, void const* value) {
    for (int i = 0; i < list->Count(); i++) {
        if (test((*list)[i], value)) return true;
    }
    return false;
}

int Find_Name(DynamicVectorClass<char const*> const& names, char const* name) {
    for (int i = 0; i < names.Count(); i++) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    return -1;
}

bool Is_Named_Selectable(TechnoClass* techno, DynamicVectorClass<char const*> const& names) {
    if (techno == nullptr) return false;
    bool named = false;
    for (int i = 0; i < names.Count() && !named; i++) named = techno->Is_Type_Named(names[i]);
    if (!named) return false;
#if TV2_EDITION_QM
    return techno->CanBeSelectedNow() || Undeploys(techno);
#else
    return true;
#endif
}

// ---- Orders ----

TextLabelClass* Show_Player_Message(WCHAR const* text, int time) {
    int const scheme = PlayerPtr != nullptr ? PlayerPtr->ColorScheme : 3;
    return Session.Messages.Add_Message(nullptr, 0, text, scheme, MESSAGE_STYLE,
                                        time == -1 ? MESSAGE_TICKS : time, true);
}

namespace {

int Local_House() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

void Acknowledge(int sound) {
    VocClass::PlayGlobal(sound, 1.0f, 0x2000, nullptr);
}

int Rule_Sound(int RulesClass::*sound) {
    return Rule != nullptr ? Rule->*sound : -1;
}

TechnoClass* Selected_Techno(int index) {
    ObjectClass* const object = CurrentObject[index];
    return object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass*>(object) : nullptr;
}

// Each selected techno the test lets through is sent the event; a refusal (planning mode) ends
// the command without its sound.
void Click_Each(EventType event, bool (*allowed)(TechnoClass const*), int sound) {
    if (CurrentObject.Count() == 0) return;
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass* const techno = Selected_Techno(i);
        if (techno == nullptr || !allowed(techno)) continue;
        if (!techno->ClickedEvent(event)) return;
    }
    Acknowledge(sound);
}

bool Moves_Or_Fires(TechnoClass const* techno) {
    return techno->Can_Player_Move() || techno->Can_Player_Fire();
}

bool Moves(TechnoClass const* techno) {
    return techno->Can_Player_Move();
}

#if TV2_EDITION_QM
UnitClass const* As_Unit(TechnoClass const* techno) {
    return techno->What_Am_I() == RTTI_UNIT ? static_cast<UnitClass const*>(techno) : nullptr;
}
#endif

InfantryClass const* As_Deployer(TechnoClass const* techno) {
    if (techno->What_Am_I() != RTTI_INFANTRY) return nullptr;
    auto const* soldier = static_cast<InfantryClass const*>(techno);
    return soldier->Is_Deployer() ? soldier : nullptr;
}

#if TV2_EDITION_QM
UnitClass const* As_Simple_Deployer(TechnoClass const* techno) {
    UnitClass const* const unit = As_Unit(techno);
    if (unit == nullptr) return nullptr;
    auto const* type = static_cast<UnitTypeClass const*>(unit->Class_Of());
    return type != nullptr && type->IsSimpleDeployer ? unit : nullptr;
}
#endif

// Deployers already deployed or deploying: in a group that also holds ready ones, the command
// deploys the ready ones rather than toggling everyone.
bool Is_Deployed_Deployer(TechnoClass const* techno, bool& deployer) {
    deployer = true;
    if (InfantryClass const* soldier = As_Deployer(techno)) return soldier->Is_Deploying();
#if TV2_EDITION_QM
    if (UnitClass const* unit = As_Simple_Deployer(techno)) return unit->Is_Deployed_Or_Deploying();
#endif
    deployer = false;
    return false;
}

bool Is_Mixed_Deployer_Group() {
    bool deployed = false;
    bool ready = false;
    for (int i = 0; i < CurrentObject.Count() && !(deployed && ready); i++) {
        TechnoClass const* const techno = Selected_Techno(i);
        if (techno == nullptr) continue;
        bool deployer = false;
        bool const is_deployed = Is_Deployed_Deployer(techno, deployer);
        if (!deployer) continue;
        (is_deployed ? deployed : ready) = true;
    }
    return deployed && ready;
}

bool Is_Berserk(TechnoClass const* techno) {
#if TV2_EDITION_QM
    return techno->IsBerserk;
#else
    (void)techno;
    return false;
#endif
}

bool Guards(TechnoClass const* techno) {
#if TV2_EDITION_QM
    if (UnitClass const* unit = As_Unit(techno)) {
        auto const* type = static_cast<UnitTypeClass const*>(unit->Class_Of());
        if (unit->SlaveManager != nullptr || (type != nullptr && type->Harvester)) return true;
    }
    if (Is_Building(techno)) return false;
#endif
    return techno->Can_Player_Move() && techno->Can_Player_Fire();
}

bool Held(unsigned first, unsigned second) {
    return Keyboard != nullptr && (Keyboard->Down(static_cast<unsigned short>(first)) ||
                                   Keyboard->Down(static_cast<unsigned short>(second)));
}

// The requirements an alliance change has of the game, whoever asks for it.
bool Game_Allows_Ally_Change() {
    if (Session.Type == GAME_NORMAL || Special.IsFixedAlliance || Rule == nullptr) return false;
    if (!Rule->AlliesAllowed) return false;
#if TV2_EDITION_QM
    if (!Rule->AllyChangeAllowed) return false;
#endif
    return true;
}

void Queue_Ally(int house) {
    OutList.Add(EventClass(Local_House(), EVENT_ALLY, house));
}

} // namespace

void Command_Deploy() {
    if (CurrentObject.Count() > 0) {
        ObjectClass* const first = CurrentObject[0];
        if (first != nullptr && first->What_Am_I() == RTTI_BUILDING) {
            auto* const building = static_cast<BuildingClass*>(first);
#if TV2_EDITION_QM
            int const occupants = building->GetOccupantCount();
#else
            int const occupants = building->Occupants.Count();
#endif
            if (occupants > 0 && building->House != nullptr && building->House->Is_Player_Control()) {
                if (building->ClickedEvent(EVENT_DEPLOY))
                    Acknowledge(Rule_Sound(&RulesClass::DeployCommandSound));
                return;
            }
        }
    }
    bool const mixed = Is_Mixed_Deployer_Group();
    bool any = false;
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass* const techno = Selected_Techno(i);
        if (techno == nullptr || !Moves_Or_Fires(techno)) continue;
        if (!techno->Can_Attack_Now() || !techno->Can_Deploy_Now()) continue;
        bool deployer = false;
        if (mixed && Is_Deployed_Deployer(techno, deployer)) continue;
        if (Is_Berserk(techno)) continue;
        if (techno->ClickedEvent(EVENT_DEPLOY)) any = true;
    }
    if (any) Acknowledge(Rule_Sound(&RulesClass::DeployCommandSound));
}

void Command_Guard() {
    if (Planning_Is_Active()) {
        Planning_Refuse_No_Guard_Area();
        return;
    }
    if (CurrentObject.Count() == 0) return;
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass* const techno = Selected_Techno(i);
        if (techno == nullptr || !Guards(techno)) continue;
        if (!techno->Player_Assign_Mission(MISSION_GUARD_AREA, techno->Get_Target_Cell_Ptr(), nullptr,
                                           nullptr))
            return;
    }
    Acknowledge(Rule_Sound(&RulesClass::GuardSound));
}

void Command_Stop() {
    Click_Each(EVENT_IDLE, Moves_Or_Fires, Rule_Sound(&RulesClass::StopSound));
}

void Command_Scatter() {
    Click_Each(EVENT_SCATTER, Moves, Rule_Sound(&RulesClass::ScatterSound));
}

void Command_Cheer() {
    if (MuteSWLaunches) return;
    int const rate = Rule != nullptr ? Rule->MaximumCheerRate : 0;
#if TV2_EDITION_QM
    if (CheerFrame + rate >= Frame) return;
    OutList.Add(EventClass(Local_House(), EVENT_ALLCHEER));
    CheerFrame = Frame;
#else
    if (Frame < CheerFrame) return;
    OutList.Add(EventClass(Local_House(), EVENT_ALLCHEER));
    CheerFrame = Frame + rate;
#endif
}

void Command_Attack_Move() {
    if (CurrentObject.Count() == 0) {
        Command_Message(StringTable::LoadString("MSG:NothingSelected"));
        AttackMoveMode = true;
        return;
    }
    if (!Selection_Can_Attack_Move()) {
        Command_Message(StringTable::LoadString("MSG:AttackMoveUnsupported"));
        return;
    }
    AttackMoveMode = true;
}

void Clear_Attack_Move_Flag() {
    AttackMoveMode = false;
}

bool Selection_Can_Attack_Move() {
    for (int i = 0; i < CurrentObject.Count(); i++) {
        TechnoClass const* const techno = Selected_Techno(i);
        if (techno != nullptr && !techno->CanAttackOnTheMove()) return false;
    }
    return true;
}

bool Can_Force_Order() {
    if (AttackMoveMode) return true;
    if (!Held(Options.ForceAttackKey1, Options.ForceAttackKey2) ||
        !Held(Options.SelectKey1, Options.SelectKey2))
        return false;
    return Selection_Can_Attack_Move();
}

int Attack_Move_Mouse_Shape() {
    return 71;
}

int Guard_Area_Mouse_Shape() {
    return 22;
}

int Cursor_Start_Frame_77() {
    return MouseClass::Get_Mouse_Start_Frame(77, false);
}

int Cursor_Start_Frame_76() {
    return MouseClass::Get_Mouse_Start_Frame(76, false);
}

void Command_Beacon() {
    if (MuteSWLaunches) return;
    Map.Place_Beacon_Mode_Control(-1);
}

void Command_Planning_Mode_On(bool from_bar) {
    if (MuteSWLaunches) return;
    Planning_Begin();
    Planning_Intro(from_bar, true);
}

void Command_Planning_Mode_Off(bool from_bar) {
    Planning_End();
    if (!MuteSWLaunches) Planning_Intro(from_bar, false);
}

bool Is_Planning_Mode_On() {
    return Planning_Is_Active();
}

void Delete_Command() {
    if (PlanningNodeClass* const node = Planning_Selected_Node()) {
        node->Send_Delete_Event();
        return;
    }
    BeaconManager.DeleteBeacon(-1, -1);
}

// Fails silently: the key is pressed at whatever happens to be selected.
void Command_Ally() {
    if (CurrentObject.Count() == 0 || PlayerPtr == nullptr || PlayerPtr->IsDefeated) return;
    ObjectClass const* const first = CurrentObject[0];
    if (first == nullptr) return;
    HouseClass const* const owner = first->Owner_HouseClass();
    if (owner == nullptr || owner == PlayerPtr || !owner->IsHuman) return;
    if (!Game_Allows_Ally_Change()) return;
    Queue_Ally(int(first->Owner()));
}

void Send_Ally_Event(int house) {
    if (Game_Allows_Ally_Change()) Queue_Ally(house);
}

// ---- View and interface ----

int LastTauntTime = -1;

namespace {

enum {
#if TV2_EDITION_QM
    // Presses closer together than this step back through the older radar events.
    RADAR_JUMP_MS = 1599,
#else
    RADAR_JUMP_FRAMES = 49,
#endif
    TAUNT_GAP_MS = 5000,
    BOOKMARKS = 4,
    // "SCRN" and the number, which has no upper limit, ".pcx" and the terminator.
    CAPTURE_NAME_SIZE = 24,
};

// A building being placed keeps its footprint under the pointer after the view moves.
void Aim_Placement() {
    if (Map.PendingObjectType != nullptr) Map.Set_Cursor_Pos(CELL_NONE);
}

void Put32(unsigned char* at, unsigned value) {
    for (int i = 0; i < 4; i++) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool Same_Name(WCHAR const* a, WCHAR const* b) {
    if (a == nullptr || b == nullptr) return false;
    int i = 0;
    while (a[i] != 0 && a[i] == b[i]) i++;
    return a[i] == b[i];
}

} // namespace

void Command_Set_View(int bookmark) {
    if (bookmark < 1 || bookmark > BOOKMARKS || Scen == nullptr || TacticalMap == nullptr) return;
    Scen->ViewCells[bookmark - 1] = TacticalMap->Pixel_To_Cell(TacticalMap->Get_Relative_Tactical_Position());
}

void Command_View(int bookmark) {
    if (bookmark < 1 || bookmark > BOOKMARKS || Scen == nullptr || TacticalMap == nullptr) return;
    Coord coord = Cell_Centre(Scen->ViewCells[bookmark - 1]);
    coord.Z = Map.Get_Height_GL(coord);
    TacticalMap->Set_Tactical_Position(coord);
    Aim_Placement();
}

void Jump_To_Radar_Event() {
#if TV2_EDITION_QM
    DWORD const now = GetTickCount();
    bool const latest = DWORD(now - DWORD(RadarJumpFrame)) > DWORD(RADAR_JUMP_MS);
    RadarJumpFrame = int(now);
#else
    bool const latest = Frame - RadarJumpFrame > RADAR_JUMP_FRAMES;
    RadarJumpFrame = Frame;
#endif
    Cell const cell = latest ? RadarEventClass::Recall_Radar_Event_Cell()
                             : RadarEventClass::Recall_Previous_Radar_Event_Cell();
    if (cell == CELL_NONE || TacticalMap == nullptr) return;
    // A raised cell is drawn higher up: aiming below it puts it in the middle of the view.
    int const lift = Map[cell].Level * 128;
    Coord coord = Cell_Centre(cell);
    coord.X -= lift;
    coord.Y -= lift;
    TacticalMap->Set_Tactical_Position(coord);
    Aim_Placement();
}

void Command_Sidebar_Scroll(bool up, int strip) {
    Map.Scroll(up, strip);
}

void Command_Sidebar_Page(bool up, int strip) {
    Map.Page(up, strip);
}

void Command_Tab(int tab) {
    if (tab < 0 || tab >= SidebarClass::COLUMNS || !Map.Column[tab].Has_Buildables()) return;
    Map.Select_Tab(tab);
    BuildingClass* const waiting = tab == 0   ? SidebarStructureTabObject
                                   : tab == 1 ? SidebarDefenseTabObject
                                              : nullptr;
    if (waiting == nullptr || PlayerPtr == nullptr) return;
    PlayerPtr->Manual_Place(waiting->Who_Can_Build_Me(false, false), waiting);
}

void Set_Tab_Building(BuildingClass* building) {
    if (building == nullptr) return;
    auto const* type = static_cast<BuildingTypeClass const*>(building->Class_Of());
    if (type != nullptr && type->BuildCat == BUILDCAT_COMBAT) {
        SidebarDefenseTabObject = building;
    } else {
        SidebarStructureTabObject = building;
    }
}

void Clear_Sidebar_Tab_Object(ObjectClass const* object) {
    if (object == nullptr) {
        SidebarStructureTabObject = nullptr;
        SidebarDefenseTabObject = nullptr;
    } else if (SidebarStructureTabObject != nullptr &&
               static_cast<ObjectClass const*>(SidebarStructureTabObject) == object) {
        SidebarStructureTabObject = nullptr;
    } else if (SidebarDefenseTabObject != nullptr &&
               static_cast<ObjectClass const*>(SidebarDefenseTabObject) == object) {
        SidebarDefenseTabObject = nullptr;
    }
}

BuildingClass* Structure_Tab_Building() {
    return SidebarStructureTabObject;
}

BuildingClass* Defense_Tab_Building() {
    return SidebarDefenseTabObject;
}

void Command_Screen_Capture() {
    if (HiddenSurface == nullptr || VisibleSurface == nullptr) return;
    RECT client{};
    if (!GetClientRect(MainWindow, &client)) return;
    POINT top_left{client.left, client.top};
    POINT bottom_right{client.right, client.bottom};
    if (!ClientToScreen(MainWindow, &top_left) || !ClientToScreen(MainWindow, &bottom_right)) return;
    int const right = std::min<int>(bottom_right.x + 1, HiddenSurface->Get_Width());
    int const bottom = std::min<int>(bottom_right.y + 1, HiddenSurface->Get_Height());
    TRect<int> const source{top_left.x, top_left.y, right - top_left.x, bottom - top_left.y};
    TRect<int> const whole{0, 0, HiddenSurface->Get_Width(), HiddenSurface->Get_Height()};
    // The software cursor is drawn into the visible surface; the picture is taken without it.
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    HiddenSurface->Blit_From(whole, *VisibleSurface, source, false, true);
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    char name[CAPTURE_NAME_SIZE];
    for (unsigned number = 0;; number++) {
        std::snprintf(name, sizeof name, "SCRN%04u.pcx", number);
        if (!HXFileClass(name).Is_Available()) break;
    }
    HXFileClass file(name);
    Write_PCX_File(file, *HiddenSurface, &GamePalette);
}

void Build_Taunt_Packet(unsigned char* packet, WCHAR const* name, int code, int color, unsigned name_crc) {
    Put32(packet, TAUNT_COMMAND);
    char const* const narrow = Wide_To_Narrow(name);
    for (int i = 0; narrow != nullptr && i < TAUNT_NAME_LENGTH && narrow[i] != '\0'; i++)
        packet[TAUNT_NAME_OFFSET + i] = static_cast<unsigned char>(narrow[i]);
    packet[TAUNT_MASK_OFFSET] = 0;
    packet[TAUNT_CODE_OFFSET] = static_cast<unsigned char>(code);
    Put32(packet + TAUNT_COLOR_OFFSET, unsigned(color));
    Put32(packet + TAUNT_CRC_OFFSET, name_crc);
}

void Command_Taunt(int taunt) {
    bool const lan = Session.Type == GAME_IPX;
    if ((!lan && Session.Type != GAME_INTERNET) || MuteSWLaunches) return;
    DWORD const now = GetTickCount();
    if (LastTauntTime != -1 && DWORD(now - DWORD(LastTauntTime)) <= DWORD(TAUNT_GAP_MS)) return;
    if (!(lan ? Session.LANTaunts : Session.NXLTaunts)) return;
    if (Session.Players.Count() == 0 || Session.Players[0] == nullptr) return;
    NodeNameType const& self = *Session.Players[0];
    // Four bits carry the country: a country past them has no taunts to name.
    if (self.Country < 0 || self.Country > 15) return;
    LastTauntTime = int(now);
    int const code = (self.Country << 4) | (taunt & 15);
    Play_Taunt(static_cast<unsigned char>(code));

    // The record's name need not be terminated within it.
    WCHAR name[NodeNameType::NAME_LENGTH + 1];
    int length = 0;
    for (; length < NodeNameType::NAME_LENGTH && self.Name[length] != 0; length++)
        name[length] = self.Name[length];
    name[length] = 0;
    WCHAR game[NodeNameType::NAME_LENGTH + 1];
    Copy_Text(game, NodeNameType::NAME_LENGTH + 1, Session.GameName);
    unsigned char packet[TAUNT_PACKET_SIZE] = {};
    Build_Taunt_Packet(packet, name, code, Session.ColorIdx, Compute_Name_CRC_W(game));

    bool const routed = (Session.ViaPacketRouter & 1) != 0;
    int mask = 0;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass const* const house = Houses[i];
        if (house == nullptr || house->ID < 0 || house->ID >= 8 || !Session.ChatRecipients[house->ID])
            continue;
        if (house->Class == nullptr || !house->Class->Multiplay) continue;
        for (int n = 0; n < Ipx.Num_Connections(); n++) {
            int const id = Ipx.Connection_ID(n);
            if (!Same_Name(Ipx.Connection_Name(id), house->UINameText)) continue;
            if (routed) {
                mask |= OwnerTalk.Mask_From_ID(id);
            } else {
                Ipx.Send_Global_Message(packet, TAUNT_PACKET_SIZE, true, Ipx.Connection_Address(id));
                Ipx.Service();
            }
        }
    }
    if (routed && (mask & 0xFF) != 0) {
        packet[TAUNT_MASK_OFFSET] = static_cast<unsigned char>(mask);
        Ipx.Send_Global_Message(packet, TAUNT_PACKET_SIZE, true, &Session.Players[0]->Address);
        Ipx.Service();
    }
}
