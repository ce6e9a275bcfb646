// Trigger actions: their records, their [Actions] fields, the needs table and the dispatch.
#include "triggers/taction.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "buildings/building.h"
#include "display/mouse.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/terrain.h"
#include "objects/tracker.h"
#include "objects/waypoint.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "triggers/tagtype.h"
#include "triggers/teamtype.h"
#include "triggers/tevent.h"
#include "triggers/trigger.h"
#include "triggers/trigline.h"
#include "triggers/trigtype.h"

// Carries trigger actions from their text fields through to their effects. Read_INI parses one
// action of eight fields, and its kind field decides which member the data goes to;
// Build_INI_Entry does the reverse, but picks the kind from the action number through
// Action_Needs. The two must agree on each kind, or a written line reads back as something else.
// At run time operator() filters the number, Perform calls the effect for it, and Passes_Result
// decides whether the caller learns of a failure. Needs, Names and the switch in Perform are all
// keyed by the same action number.
DynamicVectorClass<TActionClass*> Actions;

namespace taction_steps {
using trigger_line::Appended;
using trigger_line::Copy_Name;
using trigger_line::Number;

// The needs code of every action number, 0 to 145.
constexpr unsigned char Needs[146] = {
    0,  13, 13, 13, 12, 12, 13, 12, 9,  13, 2,  39, 11, 13, 13, 0,  0,  9,  9,  3,  1,  4,  11, 0,  0,
    10, 10, 10, 22, 22, 16, 0,  0,  17, 17, 15, 13, 13, 13, 10, 21, 23, 24, 27, 10, 0,  0,  0,  30, 0,
    0,  0,  25, 11, 11, 28, 29, 29, 31, 9,  0,  0,  0,  9,  9,  9,  9,  0,  0,  0,  26, 33, 33, 10, 13,
    13, 10, 10, 10, 10, 34, 0,  0,  0,  10, 16, 16, 16, 35, 9,  9,  0,  0,  0,  9,  9,  9,  0,  3,  38,
    2,  9,  9,  39, 40, 12, 43, 34, 44, 9,  10, 0,  9,  13, 10, 43, 9,  2,  0,  13, 13, 13, 13, 13, 13,
    45, 13, 10, 9,  46, 13, 47, 46, 46, 17, 9,  0,  9,  0,  10, 9,  0,  10, 10, 10, 0,
};

// The slot is the action number, so the edition branches swap a spelling and never add or drop a
// slot. Known lets numbers up to TACTION_COUNT - 1 through, and both tables must reach that far.
// The null slots are 0, 15, 39, 92 and 93, and operator() passes over the same numbers.
char const* const Names[146] = {
    nullptr,
    "WIN",
    "LOSE",
    "BEGIN_PRODUCTION",
    "CREATE_TEAM",
    "DESTROY_TEAM",
    "ALL_HUNT",
#if TV2_EDITION_QM
    "SPAWN_TEAM",
#else
    "REINFORCEMENTS",
#endif
    "DZ",
    "FIRE_SALE",
    "PLAY_MOVIE",
    "TEXT_TRIGGER",
    "DESTROY_TRIGGER",
    "AUTOCREATE",
    "CHANGE_HOUSE",
    nullptr,
    "REVEAL_ALL",
    "REVEAL_SOME",
    "REVEAL_ZONE",
    "PLAY_SOUND",
    "PLAY_MUSIC",
    "PLAY_SPEECH",
    "FORCE_TRIGGER",
    "START_TIMER",
    "STOP_TIMER",
    "ADD_TIMER",
    "SUB_TIMER",
    "SET_TIMER",
    "SET_GLOBAL",
    "CLEAR_GLOBAL",
    "BASE_BUILDING",
    "CREEP_SHADOW",
    "DESTROY_OBJECT",
    "1_SPECIAL",
    "FULL_SPECIAL",
    "PREFERRED_TARGET",
    "ALL_CHANGE_HOUSE",
    "MAKE_ALLY",
    "MAKE_ENEMY",
    nullptr,
    "RESIZE_PLAYER_VIEW",
    "PLAY_ANIM",
    "DO_EXPLOSION",
    "METEOR_IMPACT",
    "ION_STORM_START",
    "ION_STORM_STOP",
#if TV2_EDITION_QM
    "CLEAR_MODES",
#else
    "LOCK_INPUT",
#endif
    "UNLOCK_INPUT",
    "CENTER_VIEWPOINT",
    "ZOOM_IN",
    "ZOOM_OUT",
    "RESHROUD",
    "CHANGE_SPOTLIGHT_BEHAVIOR",
    "ENABLE_TRIGGER",
    "DISABLE_TRIGGER",
    "RADAR_EVENT",
    "SET_LOCAL",
    "CLEAR_LOCAL",
    "METEOR_SHOWER",
    "REDUCE_VERDITE",
    "SELL_ATTACHED",
    "TURN_OFF_ATTACHED",
    "TURN_ON_ATTACHED",
    "DAMAGE",
    "LIGHT_SMALL",
    "LIGHT_MEDIUM",
    "LIGHT_LARGE",
    "ANNOUNCE_WIN",
    "ANNOUNCE_LOSE",
    "FORCE_END",
    "DESTROY_TAG",
    "SET_AMBIENT_STEP",
    "SET_AMBIENT_RATE",
    "SET_AMBIENT_LIGHT",
    "BEGIN_AI_TRIGGERS",
    "STOP_AI_TRIGGERS",
    "SET_AI_TRIGGER_TEAM_RATIO",
    "SET_TEAM_AIRCRAFT_RATIO",
    "SET_TEAM_INFANTRY_RATIO",
    "SET_TEAM_UNIT_RATIO",
#if TV2_EDITION_QM
    "SPAWN_TEAM_AT_WP",
#else
    "REINFORCEMENTS_SPECIAL",
#endif
    "WAKEUP_SELF",
    "WAKEUP_ALL_SLEEP",
    "WAKEUP_ALL_HARMLESS",
    "WAKEUP_GROUP",
    "VEIN_GROWTH",
    "VRD_GROWTH",
    "ICE_GROWTH",
    "PARTICLE_ANIM",
    "REMOVE_PARTICLE_ANIM",
    "ION_LIGHTNING_STRIKE",
    "GO_BERZERK",
    nullptr,
    nullptr,
    "ION_CANNON",
    "MULTI_MISSILE",
    "CHEM_MISSILE",
    "FLIP_TRAIN_CARGO",
    "PLAY_SOUND_RANDOM",
    "PLAY_SOUND_AT",
    "PLAY_INGAME_MOVIE",
    "REVEAL_AROUND_WAYPOINT",
    "LIGHTNING_STORM",
    "SET_TIMER_TEXT",
    "FLASH_TEAM",
    "TALK_BUBBLE",
    "SET_TECH_LEVEL",
    "CHRONO_IN_TEAM",
    "CREATE_CRATE",
    "IRON_CURTAIN",
    "PAUSE_SCENARIO",
    "EJECT_OCCUPANTS",
    "JUMP_VIEWPOINT",
    "CHEER",
    "SWITCH_TAB",
#if TV2_EDITION_QM
    "FlashCameo",
#else
    "FLASH_CAMEO",
#endif
    "STOP_SOUND_AT",
    "PLAY_INGAME_MOVIE_PAUSE",
    "CLEAR_SMUDGES",
    "DESTROY_ALL_OBJECTS",
    "DESTROY_ALL_BUILDINGS",
    "DESTROY_ALL_NON_NAVAL_UNITS",
    "DESTROY_ALL_NAVAL_UNITS",
    "MIND_CONTROL_BUILDINGS",
    "RELINQUISH_BUILDINGS",
    "CreateBuildingAt",
    "RESTORE_STARTING_UNITS",
    "SET_CHRONO_SCREEN_EFFECT",
    "TELEPORT_HOUSE",
    "SetSWChargeLevel",
    "RESTORE_STARTING_BUILDINGS",
    "FlashBuildingsOfType",
    "SetSWRechargeTime",
    "ResetSWRechargeTime",
    "ResetSW",
    "SetPreferredTargetCell",
    "ResetTargetCell",
    "SetBaseCenter",
    "ResetBaseCenter",
    "RADAR_BLACKOUT",
    "SetDefenseCell",
    "ResetDefenseCell",
    "SET_TINT_RED",
    "SET_TINT_GREEN",
    "SET_TINT_BLUE",
    "CENTER_ON_BASE",
};

bool Known(int action) {
    return action >= 1 && action < TACTION_COUNT;
}

// Whether the dispatcher passes on the effect's own result for the number.
bool Passes_Result(int action) {
#if TV2_EDITION_QM
    // The expansion passes on more results: 3, 6, 9, 13, 37, 38, 74, 75 and 113 count only here,
    // as do 119 to 126 and 129 to 141. Numbers 127 and 128 lie between the two ranges and do not
    // pass.
    static constexpr TriggerNumberSet passed = {3,  6,  7,   9,   13,  14,  32,  36,  37, 38,
                                                44, 45, 52,  60,  61,  62,  74,  75,  80, 91,
                                                95, 96, 102, 107, 108, 111, 113, 114, 115};
    return passed.Has(action) || (action >= 119 && action <= 126) || (action >= 129 && action <= 141);
#else
    static constexpr TriggerNumberSet passed = {7,  14, 32, 36, 44,  45,  52,  60,  61,  62,
                                                80, 91, 95, 96, 102, 107, 108, 111, 114, 115};
    return passed.Has(action);
#endif
}

// The waypoint's name; a number no name carries is written as one that reads back as none, so
// that the field never vanishes from the line.
char const* Waypoint_Field(int waypoint) {
    if (waypoint < 0 || waypoint > 701) return "-1";
    return Waypoint_To_Name(waypoint);
}

// A team type by name (made when missing), by index into TeamTypes, or none for -1.
template <class T> T* Reference(char const* token, int number, DynamicVectorClass<T*> const& list) {
    // The token "-1" names nothing. "12" is too short for a name and picks entry 12, if the list
    // is that long; "01000005" has more than two characters and is looked up as a name, digits or
    // not. An index can thus have at most two characters.
    if (number == -1) return nullptr;
    if (token != nullptr && std::strlen(token) > 2) return T::Find_Or_Make(token);
    return number >= 0 && number < list.Count() ? list[number] : nullptr;
}

char const* Theme_Field(int value) {
#if TV2_EDITION_QM
    return Theme.GetID(value);
#else
    return Theme.INI_Name(value);
#endif
}

// Not carried yet: the effect's first use says so once, and the action does nothing.
void Not_Carried_Effect(int action) {
    // One flag for each number, kept for the whole run. The number must be a known one, as it
    // indexes this array and Names; operator() has checked it before Perform gets here.
    static bool said[TACTION_COUNT];
    if (said[action]) return;
    said[action] = true;
    char name[64];
    std::snprintf(name, sizeof name, "TAction_%s", Names[action] != nullptr ? Names[action] : "?");
    Not_Carried_Note(name);
}

} // namespace taction_steps

int Action_Needs(TActionType action) {
    if (!taction_steps::Known(action)) return 0;
    return taction_steps::Needs[action];
}

// By the name table these are CHANGE_HOUSE, DESTROY_OBJECT, the three ATTACHED actions, GO_BERZERK
// and EJECT_OCCUPANTS. All seven are also in both editions' lists in Passes_Result, so their own
// result reaches the caller.
int Attaches_To(TActionType action) {
    static constexpr TriggerNumberSet attached = {14, 32, 60, 61, 62, 91, 111};
    return attached.Has(action) ? ATTACHES_OBJECT : ATTACHES_NONE;
}

char const* Action_Name(TActionType action) {
    return taction_steps::Known(action) ? taction_steps::Names[action] : nullptr;
}

TActionClass::TActionClass()
    : AbstractClass(), HeapIndex(-1), Next(nullptr), Action(TACTION_NONE), TeamType(nullptr), Bounds(),
      Waypoint(0), Value2(0), TagType(nullptr), TriggerType(nullptr),
#if TV2_EDITION_QM
      TypeName(),
#endif
      Text(), Value(0) {
    Create_ID();
    // A scenario makes thousands: the lists double as they grow.
    Actions.Add_Read(this);
    // Looks at the last slot instead of searching the list; -1 records that the add did not take.
    HeapIndex = Actions.Count() > 0 && Actions[Actions.Count() - 1] == this ? Actions.Count() - 1 : -1;
    AbstractTypePtrTracker.Add_Read(this);
    EventActionPtrTracker.Add_Read(this);
}

TActionClass::TActionClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

TActionClass::~TActionClass() {
    // TriggerChainsLeaving sets how much is left to do. At 0 the others are told to drop their
    // pointers and the action leaves the lists; at 1 the telling is skipped; at 2 or more both
    // are, as the lists no longer hold it.
    if (TriggerChainsLeaving == 0) Detach_This_From_All(this, true);
    // All of them dying at once have left the lists already; a search for each that is not there
    // would walk lists of thousands as many times.
    if (TriggerChainsLeaving < 2) {
        Leave_List(AbstractTypePtrTracker, static_cast<AbstractClass const*>(this));
        Leave_List(EventActionPtrTracker, static_cast<AbstractClass const*>(this));
        Leave_List(Actions, this);
    }
    Text = "";
}

HRESULT TActionClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ActionClass);
}

RTTIType TActionClass::Fetch_RTTI() const {
    return RTTI_ACTION;
}

int TActionClass::Fetch_Object_Size() const {
    return int(sizeof(TActionClass));
}

int TActionClass::Fetch_Heap_ID() const {
    // The place is searched for on each call, so it is the present one even when earlier actions
    // have left since HeapIndex was set. The cast is there because the list holds pointers to
    // non-const.
    return Actions.ID(const_cast<TActionClass*>(this));
}

void TActionClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // Linked objects go in by their IDs and not by address, as addresses differ from one run to
    // the next and would make equal games disagree. Null links add nothing, and the order of the
    // calls is part of the result.
    if (Next != nullptr) crc(Next->Fetch_ID());
    crc(int(Action));
    if (TeamType != nullptr) crc(static_cast<AbstractClass const*>(TeamType)->Fetch_ID());
    if (TagType != nullptr) crc(TagType->Fetch_ID());
    if (TriggerType != nullptr) crc(static_cast<AbstractClass const*>(TriggerType)->Fetch_ID());
    crc(Value);
}

void TActionClass::Detach(AbstractClass const* thing, bool) {
    if (thing == nullptr) return;
    // Closes the chain over the dying action: in a chain of first, second and third, when the
    // second goes, the first one's Next becomes the third. This reads the dying action's own Next,
    // so it must still be intact, and its destructor sends the notice before anything else.
    if (Next != nullptr && thing == Next) Next = Next->Next;
    // The remaining links simply become null. Build_INI_Entry then finds no name for the field and
    // writes the plain form of kind 0.
    if (TeamType != nullptr && thing == static_cast<AbstractClass const*>(TeamType)) TeamType = nullptr;
    if (TriggerType != nullptr && thing == static_cast<AbstractClass const*>(TriggerType))
        TriggerType = nullptr;
    if (TagType != nullptr && static_cast<void const*>(thing) == static_cast<void const*>(TagType))
        TagType = nullptr;
}

HRESULT TActionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TActionClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // Each of these was loaded as the address it had when saved and is registered to be replaced
    // by the present one. A new pointer member needs its own line here, or it would keep an
    // address from the old run.
    Swizzle_Saved(this, Next);
    Swizzle_Saved(this, TeamType);
    Swizzle_Saved(this, TagType);
    Swizzle_Saved(this, TriggerType);
    return scope.Keep(S_OK);
}

// Blanks and control characters are trimmed from both ends: "  TXT_A  " is kept as "TXT_A". A null
// text leaves Text empty.
void TActionClass::Set_Text(char const* text) {
    Text = "";
    if (text == nullptr) return;
    while (*text >= 1 && *text <= 32) text++;
    Text = text;
    // The cast to unsigned matters: where char is signed, letters above 127 would be negative,
    // count as below 33 and be cut off the end.
    int length = Text.Length();
    while (length > 0 && static_cast<unsigned char>(Text.Text[length - 1]) < 33) Text.Text[--length] = '\0';
}

char const* TActionClass::Get_Text() const {
    return Text ? Text.Peek() : nullptr;
}

// Takes one action off the line and moves rest past it, so a caller can go on with the next. The
// fields are number, kind, data, four bounds and a last one whose meaning hangs on the kind.
// "11,4,TXT_A,0,0,0,0,B" gives Action 11, Text "TXT_A", zero bounds and the waypoint of the name
// "B".
bool TActionClass::Read_INI(char*& rest) {
    using namespace taction_steps;
    char const* const number = INI_Token(rest);
    // Running out of tokens before the number is the only way to get false.
    if (number == nullptr) return false;
    Value = 0;
    Action = TActionType(Number(number));
    int const kind = Number(INI_Token(rest));
    char const* const data = INI_Token(rest);
    int const n = Number(data);
    // The kind from the line rules here, not the action number. An unknown kind is no error: its
    // data is dropped, while the bounds and the last field are still read, so the tokens of the
    // next action stay in step.
    switch (kind) {
    case 0:
#if TV2_EDITION_QM
    // A plain number whose last field is a second number is kind 11 in the expansion and kind 9
    // otherwise, since the expansion uses 9 for a type name.
    case 11:
#else
    case 9:
#endif
        Value = n;
        break;
    case 1:
    // Kind 5 differs from kind 1 only in its last field, which goes to Value instead of Waypoint.
    case 5:
        TeamType = Reference<TeamTypeClass>(data, n, TeamTypes);
        break;
    case 2:
        TriggerType = Reference<TriggerTypeClass>(data, n, TriggerTypes);
        break;
    case 3:
        // Tag types answer names only until their list is built: an index names none.
        TagType =
            n != -1 && data != nullptr && std::strlen(data) > 2 ? TagTypeClass::Find_Or_Make(data) : nullptr;
        break;
    case 4:
        Text = "";
        // The number -1 stands for no text, as Build_INI_Entry writes it for an empty one.
        if (n != -1) Set_Text(data);
        break;
    case 6:
        Value = int(Vox_From_Name(data));
        break;
    case 7:
        Value = VocClass::FindIndex(data);
        break;
    case 8:
        Value = int(Theme.From_Name(data));
        break;
#if TV2_EDITION_QM
    case 9:
    case 10:
        Copy_Name(TypeName, sizeof TypeName, data);
        break;
#endif
    default:
        break;
    }
    for (int& bound : Bounds) bound = Number(INI_Token(rest));
    char const* const last = INI_Token(rest);
    // A line cut short here still counts: Waypoint and Value2 keep what they held, 0 in a new
    // action.
    if (last == nullptr) return true;
#if TV2_EDITION_QM
    // Kinds 5 and 9 end in a number for Value: "104,5,TEAM_A,0,0,0,0,7" sets TeamType from the
    // data and Value to 7.
    if (kind == 5 || kind == 9) {
        Value = Number(last);
    } else if (kind == 11) {
        Value2 = Number(last);
    } else {
        Waypoint = Waypoint_From_Name(last);
    }
#else
    // Kind 9 has already put its first number into Value, so the second must go to Value2 or it
    // would overwrite the first.
    if (kind == 9) {
        Value2 = Number(last);
    } else if (kind == 5) {
        Value = Number(last);
    } else {
        Waypoint = Waypoint_From_Name(last);
    }
#endif
    return true;
}

// Writes one action in the eight fields Read_INI takes apart. The shapes with their own last field
// are tried first, then data that has a name, and what is left goes out as kind 0 with Value as a
// number.
bool TActionClass::Build_INI_Entry(char* text, int size) const {
    using namespace taction_steps;
    int const action = int(Action);
    int const code = Action_Needs(Action);
    int const* const b = Bounds;
    char const* const waypoint = Waypoint_Field(Waypoint);
#if TV2_EDITION_QM
    char const* const type_name = TypeName[0] != '\0' ? TypeName : "<none>";
    // Number 131 has code 47: with the name TYPE_A and Value 5 it is written as
    // "131,9,TYPE_A,0,0,0,0,5", and kind 9 on the way in puts both back.
    if (code == 43 || code == 47)
        return Appended(text, size, "%d,%d,%s,%d,%d,%d,%d,%d", action, 9, type_name, b[0], b[1], b[2], b[3],
                        Value);
    if (code == 45)
        return Appended(text, size, "%d,%d,%s,%d,%d,%d,%d,%s", action, 10, type_name, b[0], b[1], b[2], b[3],
                        waypoint);
    // Numbers 129, 132 and 133 have code 46 and end in Value2: Value 3 and Value2 50 give
    // "129,11,3,0,0,0,0,50".
    if (code == 46)
        return Appended(text, size, "%d,%d,%d,%d,%d,%d,%d,%d", action, 11, Value, b[0], b[1], b[2], b[3],
                        Value2);
#else
    if (code == 43)
        return Appended(text, size, "%d,%d,%d,%d,%d,%d,%d,%d", action, 9, Value, b[0], b[1], b[2], b[3],
                        Value2);
#endif
    // Number 104 lands here when it has a team type; without one it drops through to kind 0, which
    // still carries Value.
    if (code == 40 && TeamType != nullptr)
        return Appended(text, size, "%d,%d,%s,%d,%d,%d,%d,%d", action, 5, TeamType->IDName, b[0], b[1], b[2],
                        b[3], Value);
    int kind = 0;
    // Null data after this chain means that nothing with a name was found, for instance code 12
    // with no TeamType, and selects the plain form at the end.
    char const* data = nullptr;
    // Codes 12 and 34 share kind 1, as both write the waypoint last. Number 80 with team type
    // TEAM_A gives "80,1,TEAM_A", then the four bounds and the waypoint.
    if ((code == 12 || code == 34) && TeamType != nullptr) {
        kind = 1;
        data = TeamType->IDName;
    } else if (code == 11 && TriggerType != nullptr) {
        kind = 2;
        data = TriggerType->IDName;
    } else if (code == 26 && TagType != nullptr) {
        kind = 3;
        data = TagType->ID_Name();
    } else if (code == 1) {
        // The kind must match the lookup Read_INI uses for it: 8 for themes, 7 for sounds, 6 for
        // speech. Number 19 has code 3, so its Value leaves as a sound name under kind 7 and comes
        // back through VocClass::FindIndex.
        kind = 8;
        data = Theme_Field(Value);
    } else if (code == 3 || code == 38) {
        kind = 7;
        data = Voc_Name(Value);
    } else if (code == 4) {
        kind = 6;
        data = Speech_Name(VoxType(Value));
    } else if (code == 39) {
        kind = 4;
        // An empty text goes out as "-1", which Read_INI takes for none, so the kind stays 4 even
        // without text.
        data = Text ? Text.Peek() : "-1";
    }
    if (data != nullptr)
        return Appended(text, size, "%d,%d,%s,%d,%d,%d,%d,%s", action, kind,
                        data[0] != '\0' ? data : "<none>", b[0], b[1], b[2], b[3], waypoint);
    return Appended(text, size, "%d,%d,%d,%d,%d,%d,%d,%s", action, 0, Value, b[0], b[1], b[2], b[3],
                    waypoint);
}

#if TV2_EDITION_QM
// Turns a number into a house in three ways. 8997 is the trigger's own house; 4475 to 4482 become
// start positions 0 to 7, so 4477 asks for the house at position 2; anything else but -1 is taken
// as a HousesType. A null trigger gives null for all of them, even where the trigger is not used.
HouseClass* TActionClass::FindHouseByIndex(TriggerClass* trigger, int number) {
    if (trigger == nullptr || number == -1) return nullptr;
    if (number == 8997) return trigger->Get_House();
    if (number >= 4475 && number <= 4482) {
        if (Scen == nullptr) return nullptr;
        int const index = Scen->Start_Position_House(number - 4475);
        return index >= 0 && index < Houses.Count() ? Houses[index] : nullptr;
    }
    return House_From_HousesType(HousesType(number));
}
#endif

// The waypoint number comes from Value, not from the Waypoint field, so this is for actions whose
// data field holds it. With no scenario or a number out of range the answer is COORD_NONE, which
// callers must test for before using it as a place.
Coord TActionClass::Waypoint_As_Coord() const {
    if (Scen == nullptr || Value < 0 || Value >= ScenarioClass::WAYPOINT_COUNT) return COORD_NONE;
    return Scen->Get_Waypoint_Coord(Value);
}

// Finds what stands at a coordinate: 256 units make a cell, so X 2600 and Y 1300 fall in cell 10,
// 5. A building wins over terrain in the same cell, and other kinds of object are not looked for;
// null means neither is there.
ObjectClass* Coord_Object(Coord const& coord) {
    Cell const cell(short(coord.X / 256), short(coord.Y / 256));
    if (cell == CELL_NONE) return nullptr;
    CellClass& at = Map[cell];
    if (BuildingClass* building = at.Cell_Building()) return building;
    if (TerrainClass* terrain = at.Cell_Terrain()) return terrain;
    return nullptr;
}

// The effect of a number, or, for one whose family is not carried yet, nothing once said.
bool TActionClass::Perform(HouseClass* house, ObjectClass* object, TriggerClass* trigger, Cell const& cell) {
    // Hands back what each effect answers, unfiltered; operator() decides what its caller sees.
    // The order of the cases has no meaning. A new action needs its case here, its slots in Needs
    // and Names and, if its result matters, a place in Passes_Result.
    switch (int(Action)) {
    case 1:
        return TAction_WIN(house, object, trigger, cell);
    case 2:
        return TAction_LOSE(house, object, trigger, cell);
    case 3:
        return TAction_BEGIN_PRODUCTION(house, object, trigger, cell);
    case 6:
        return TAction_ALL_HUNT(house, object, trigger, cell);
    case 9:
        return TAction_FIRE_SALE(house, object, trigger, cell);
    case 10:
        return TAction_PLAY_MOVIE(house, object, trigger, cell);
    case 11:
        return TAction_TEXT_TRIGGER(house, object, trigger, cell);
    case 12:
        return TAction_DESTROY_TRIGGER(house, object, trigger, cell);
    case 13:
        return TAction_AUTOCREATE(house, object, trigger, cell);
    case 19:
        return TAction_PLAY_SOUND(house, object, trigger, cell);
    case 20:
        return TAction_PLAY_MUSIC(house, object, trigger, cell);
    case 21:
        return TAction_PLAY_SPEECH(house, object, trigger, cell);
    case 22:
        return TAction_FORCE_TRIGGER(house, object, trigger, cell);
    case 23:
        return TAction_START_TIMER(house, object, trigger, cell);
    case 24:
        return TAction_STOP_TIMER(house, object, trigger, cell);
    case 25:
        return TAction_ADD_TIMER(house, object, trigger, cell);
    case 26:
        return TAction_SUB_TIMER(house, object, trigger, cell);
    case 27:
        return TAction_SET_TIMER(house, object, trigger, cell);
    case 28:
        return TAction_SET_GLOBAL(house, object, trigger, cell);
    case 29:
        return TAction_CLEAR_GLOBAL(house, object, trigger, cell);
    case 30:
        return TAction_BASE_BUILDING(house, object, trigger, cell);
    case 33:
        return TAction_1_SPECIAL(house, object, trigger, cell);
    case 34:
        return TAction_FULL_SPECIAL(house, object, trigger, cell);
    case 35:
        return TAction_PREFERRED_TARGET(house, object, trigger, cell);
    case 37:
        return TAction_MAKE_ALLY(house, object, trigger, cell);
    case 38:
        return TAction_MAKE_ENEMY(house, object, trigger, cell);
    // Number 46 runs this effect in both editions, although Names calls it CLEAR_MODES in the
    // expansion; 7, 80 and 115 likewise keep one effect under two names.
    case 46:
        return TAction_LOCK_INPUT(house, object, trigger, cell);
    case 47:
        return TAction_UNLOCK_INPUT(house, object, trigger, cell);
    case 53:
        return TAction_ENABLE_TRIGGER(house, object, trigger, cell);
    case 54:
        return TAction_DISABLE_TRIGGER(house, object, trigger, cell);
    case 55:
        return TAction_RADAR_EVENT(house, object, trigger, cell);
    case 56:
        return TAction_SET_LOCAL(house, object, trigger, cell);
    case 57:
        return TAction_CLEAR_LOCAL(house, object, trigger, cell);
    case 67:
        return TAction_ANNOUNCE_WIN(house, object, trigger, cell);
    case 68:
        return TAction_ANNOUNCE_LOSE(house, object, trigger, cell);
    case 69:
        return TAction_FORCE_END(house, object, trigger, cell);
    case 70:
        return TAction_DESTROY_TAG(house, object, trigger, cell);
    case 74:
        return TAction_BEGIN_AI_TRIGGERS(house, object, trigger, cell);
    case 75:
        return TAction_STOP_AI_TRIGGERS(house, object, trigger, cell);
    case 76:
        return TAction_SET_AI_TRIGGER_TEAM_RATIO(house, object, trigger, cell);
    case 77:
        return TAction_SET_TEAM_AIRCRAFT_RATIO(house, object, trigger, cell);
    case 78:
        return TAction_SET_TEAM_INFANTRY_RATIO(house, object, trigger, cell);
    case 79:
        return TAction_SET_TEAM_UNIT_RATIO(house, object, trigger, cell);
    case 98:
        return TAction_PLAY_SOUND_RANDOM(house, object, trigger, cell);
    case 99:
        return TAction_PLAY_SOUND_AT(house, object, trigger, cell);
    case 100:
        return TAction_PLAY_INGAME_MOVIE(house, object, trigger, cell);
    case 103:
        return TAction_SET_TIMER_TEXT(house, object, trigger, cell);
    case 106:
        return TAction_SET_TECH_LEVEL(house, object, trigger, cell);
    case 110:
        return TAction_PAUSE_SCENARIO(house, object, trigger, cell);
    case 113:
        return TAction_CHEER(house, object, trigger, cell);
    case 114:
        return TAction_SWITCH_TAB(house, object, trigger, cell);
    case 115:
        return TAction_FLASH_CAMEO(house, object, trigger, cell);
    case 116:
        return TAction_STOP_SOUND_AT(house, object, trigger, cell);
    case 117:
        return TAction_PLAY_INGAME_MOVIE_PAUSE(house, object, trigger, cell);
    case 4:
        return TAction_CREATE_TEAM(house, object, trigger, cell);
    case 5:
        return TAction_DESTROY_TEAM(house, object, trigger, cell);
    case 7:
        return TAction_SPAWN_TEAM(house, object, trigger, cell);
    case 14:
        return TAction_CHANGE_HOUSE(house, object, trigger, cell);
    case 32:
        return TAction_DESTROY_OBJECT(house, object, trigger, cell);
    case 36:
        return TAction_ALL_CHANGE_HOUSE(house, object, trigger, cell);
    case 52:
        return TAction_CHANGE_SPOTLIGHT_BEHAVIOR(house, object, trigger, cell);
    case 60:
        return TAction_SELL_ATTACHED(house, object, trigger, cell);
    case 61:
        return TAction_TURN_OFF_ATTACHED(house, object, trigger, cell);
    case 62:
        return TAction_TURN_ON_ATTACHED(house, object, trigger, cell);
    case 80:
        return TAction_SPAWN_TEAM_AT_WP(house, object, trigger, cell);
    case 81:
        return TAction_WAKEUP_SELF(house, object, trigger, cell);
    case 82:
        return TAction_WAKEUP_ALL_SLEEP(house, object, trigger, cell);
    case 83:
        return TAction_WAKEUP_ALL_HARMLESS(house, object, trigger, cell);
    case 84:
        return TAction_WAKEUP_GROUP(house, object, trigger, cell);
    case 91:
        return TAction_GO_BERZERK(house, object, trigger, cell);
    case 104:
        return TAction_FLASH_TEAM(house, object, trigger, cell);
    case 105:
        return TAction_TALK_BUBBLE(house, object, trigger, cell);
    case 107:
        return TAction_CHRONO_IN_TEAM(house, object, trigger, cell);
    case 111:
        return TAction_EJECT_OCCUPANTS(house, object, trigger, cell);
    case 8:
        return TAction_DZ(house, object, trigger, cell);
    case 16:
        return TAction_REVEAL_ALL(house, object, trigger, cell);
    case 17:
        return TAction_REVEAL_SOME(house, object, trigger, cell);
    case 18:
        return TAction_REVEAL_ZONE(house, object, trigger, cell);
    case 31:
        return TAction_CREEP_SHADOW(house, object, trigger, cell);
    case 40:
        return TAction_RESIZE_PLAYER_VIEW(house, object, trigger, cell);
    case 41:
        return TAction_PLAY_ANIM(house, object, trigger, cell);
    case 42:
        return TAction_DO_EXPLOSION(house, object, trigger, cell);
    case 43:
        return TAction_METEOR_IMPACT(house, object, trigger, cell);
    case 44:
        return TAction_ION_STORM_START(house, object, trigger, cell);
    case 45:
        return TAction_ION_STORM_STOP(house, object, trigger, cell);
    case 48:
        return TAction_CENTER_VIEWPOINT(house, object, trigger, cell);
    case 49:
        return TAction_ZOOM_IN(house, object, trigger, cell);
    case 50:
        return TAction_ZOOM_OUT(house, object, trigger, cell);
    case 51:
        return TAction_RESHROUD(house, object, trigger, cell);
    case 58:
        return TAction_METEOR_SHOWER(house, object, trigger, cell);
    case 59:
        return TAction_REDUCE_VERDITE(house, object, trigger, cell);
    case 63:
        return TAction_DAMAGE(house, object, trigger, cell);
    case 64:
        return TAction_LIGHT_SMALL(house, object, trigger, cell);
    case 65:
        return TAction_LIGHT_MEDIUM(house, object, trigger, cell);
    case 66:
        return TAction_LIGHT_LARGE(house, object, trigger, cell);
    case 71:
        return TAction_SET_AMBIENT_STEP(house, object, trigger, cell);
    case 72:
        return TAction_SET_AMBIENT_RATE(house, object, trigger, cell);
    case 73:
        return TAction_SET_AMBIENT_LIGHT(house, object, trigger, cell);
    case 85:
        return TAction_VEIN_GROWTH(house, object, trigger, cell);
    case 86:
        return TAction_VRD_GROWTH(house, object, trigger, cell);
    case 87:
        return TAction_ICE_GROWTH(house, object, trigger, cell);
    case 88:
        return TAction_PARTICLE_ANIM(house, object, trigger, cell);
    case 89:
        return TAction_REMOVE_PARTICLE_ANIM(house, object, trigger, cell);
    case 90:
        return TAction_ION_LIGHTNING_STRIKE(house, object, trigger, cell);
    case 94:
        return TAction_ION_CANNON(house, object, trigger, cell);
    case 95:
        return TAction_MULTI_MISSILE(house, object, trigger, cell);
    case 96:
        return TAction_CHEM_MISSILE(house, object, trigger, cell);
    case 97:
        return TAction_FLIP_TRAIN_CARGO(house, object, trigger, cell);
    case 101:
        return TAction_REVEAL_AROUND_WAYPOINT(house, object, trigger, cell);
    case 102:
        return TAction_LIGHTNING_STORM(house, object, trigger, cell);
    case 108:
        return TAction_CREATE_CRATE(house, object, trigger, cell);
    case 109:
        return TAction_IRON_CURTAIN(house, object, trigger, cell);
    case 112:
        return TAction_JUMP_VIEWPOINT(house, object, trigger, cell);
#if TV2_EDITION_QM
    // Numbers from 118 up have cases only in the expansion; without it they would fall to the
    // default below.
    case 118:
        return TAction_CLEAR_SMUDGES(house, object, trigger, cell);
    case 127:
        return TAction_SET_CHRONO_SCREEN_EFFECT(house, object, trigger, cell);
    case 142:
        return TAction_SET_TINT_RED(house, object, trigger, cell);
    case 143:
        return TAction_SET_TINT_GREEN(house, object, trigger, cell);
    case 144:
        return TAction_SET_TINT_BLUE(house, object, trigger, cell);
    case 145:
        return TAction_CENTER_ON_BASE(house, object, trigger, cell);
    case 119:
        return TAction_DESTROY_ALL_OBJECTS(house, object, trigger, cell);
    case 120:
        return TAction_DESTROY_ALL_BUILDINGS(house, object, trigger, cell);
    case 121:
        return TAction_DESTROY_ALL_NON_NAVAL_UNITS(house, object, trigger, cell);
    case 122:
        return TAction_DESTROY_ALL_NAVAL_UNITS(house, object, trigger, cell);
    case 123:
        return TAction_MIND_CONTROL_BUILDINGS(house, object, trigger, cell);
    case 124:
        return TAction_RELINQUISH_BUILDINGS(house, object, trigger, cell);
    case 125:
        return TAction_CreateBuildingAt(house, object, trigger, cell);
    case 126:
        return TAction_RESTORE_STARTING_UNITS(house, object, trigger, cell);
    case 128:
        return TAction_TELEPORT_HOUSE(house, object, trigger, cell);
    case 129:
        return TAction_SetSWChargeLevel(house, object, trigger, cell);
    case 130:
        return TAction_RESTORE_STARTING_BUILDINGS(house, object, trigger, cell);
    case 131:
        return TAction_FlashBuildingsOfType(house, object, trigger, cell);
    case 132:
        return TAction_SetSWRechargeTime(house, object, trigger, cell);
    case 133:
        return TAction_ResetSWRechargeTime(house, object, trigger, cell);
    case 134:
        return TAction_ResetSW(house, object, trigger, cell);
    case 135:
        return TAction_SetPreferredTargetCell(house, object, trigger, cell);
    case 136:
        return TAction_ResetTargetCell(house, object, trigger, cell);
    case 137:
        return TAction_SetBaseCenter(house, object, trigger, cell);
    case 138:
        return TAction_ResetBaseCenter(house, object, trigger, cell);
    case 139:
        return TAction_RADAR_BLACKOUT(house, object, trigger, cell);
    case 140:
        return TAction_SetDefenseCell(house, object, trigger, cell);
    case 141:
        return TAction_ResetDefenseCell(house, object, trigger, cell);
#endif
    // False here is not always what the caller of operator() gets: it becomes true unless the
    // number is in Passes_Result, so most numbers do not count as failed for an effect that is not
    // carried.
    default:
        taction_steps::Not_Carried_Effect(int(Action));
        return false;
    }
}

bool TActionClass::operator()(HouseClass* house, ObjectClass* object, TriggerClass* trigger,
                              Cell const& cell) {
    using namespace taction_steps;
    int const action = int(Action);
    // These numbers have nothing to do, and true tells the caller that they did not fail. The test
    // comes first because Perform would send them to its default, where the number is used as an
    // array index.
    if (!Known(action) || action == 15 || action == 39 || action == 92 || action == 93) return true;
    bool const result = Perform(house, object, trigger, cell);
    // If both effects answer false, number 7 gives false and number 19 gives true, since 7 is in
    // the passed list and 19 is not.
    return Passes_Result(action) ? result : true;
}
