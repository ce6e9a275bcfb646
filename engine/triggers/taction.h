// Trigger actions: one step a trigger performs, its [Actions] fields read by data kind and
// written by needs code, and the dispatch of its number to the effect.
#pragma once

#include <strings.h>

#include <cstring>

#include "foundation/vector.h"
#include "objects/abstract.h"

class HouseClass;
class ObjectClass;
class TagTypeClass;
class TeamTypeClass;
class TriggerClass;
class TriggerTypeClass;

// A label of at most N characters in N + 1 bytes. Against a C string it compares without regard
// to case, against another label with it. The bytes after the text are zero: a save writes all
// N + 1, and a load ends the array with a zero.
template <int N> class TStringID {
public:
    TStringID() : Text{} {}
    TStringID(char const* text) { Assign(text); }
    TStringID& operator=(char const* text) {
        Assign(text);
        return *this;
    }

    explicit operator bool() const { return Text[0] != '\0'; }
    char operator[](int index) const { return Text[index]; }
    bool operator==(char const* text) const { return strcasecmp(Text, text != nullptr ? text : "") == 0; }
    bool operator!=(char const* text) const { return !(*this == text); }
    bool operator==(TStringID const& other) const { return std::strcmp(Text, other.Text) == 0; }
    bool operator!=(TStringID const& other) const { return !(*this == other); }
    static constexpr int Size() { return N + 1; }
    int Length() const { return int(strnlen(Text, N)); }
    char const* Peek() const { return Text; }

    char Text[N + 1];

private:
    void Assign(char const* text) {
        size_t const length = text != nullptr ? strnlen(text, N) : 0;
        if (length > 0) std::memmove(Text, text, length);
        std::memset(Text + length, 0, size_t(N + 1) - length);
    }
};

enum TActionType : int {
    TACTION_NONE = 0,
#if TV2_EDITION_QM
    TACTION_COUNT = 146,
#else
    TACTION_COUNT = 118,
#endif
};

// The needs code of an action number, which chooses the form its line is written in; 0 outside
// the table.
int Action_Needs(TActionType action);
// The attach bits an action adds to its trigger type's.
int Attaches_To(TActionType action);
// The action's name as its effect is named ("WIN", "CREATE_TEAM", ...); null outside the table.
char const* Action_Name(TActionType action);

class TActionClass : public AbstractClass {
public:
    TActionClass();
    TActionClass(NoInitClass const& noinit);
    ~TActionClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* thing, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;

    // Performs the action for the trigger's house, the object that sprang it, the trigger and
    // the cell where it sprang.
    bool operator()(HouseClass* house, ObjectClass* object, TriggerClass* trigger, Cell const& cell);

    // Reads the fields that follow in the line being split, `rest` moving past them; false,
    // with nothing read, when the line holds no number field for the action.
    bool Read_INI(char*& rest);
    // Appends the action's fields to the text, which holds at least `size` bytes; false when they
    // did not all fit (the text keeps what fit).
    bool Build_INI_Entry(char* text, int size) const;

    static int GetMode(TActionType action) { return Action_Needs(action); }

    // The label with the blanks around it cut, at most 31 characters; Get_Text is null for none.
    void Set_Text(char const* text);
    char const* Get_Text() const;

#if TV2_EDITION_QM
    // The house a trigger's house number names: -1 none, 8997 the trigger's house, 4475 to 4482
    // the players at start positions A to H, any other a country's house.
    static HouseClass* FindHouseByIndex(TriggerClass* trigger, int number);
#endif
    // The coordinate of the waypoint that the value names; the none coordinate for a number
    // outside the waypoint table.
    Coord Waypoint_As_Coord() const;

    // The effect of the action's number; false for one that did nothing.
    bool Perform(HouseClass* house, ObjectClass* object, TriggerClass* trigger, Cell const& cell);
    // The effects on houses, computer players and super weapons; each answers whether it happened.
#define TV2_ACTION_EFFECT(name)                                                                              \
    bool TAction_##name(HouseClass* house, ObjectClass* object, TriggerClass* trigger, Cell const& cell)
    TV2_ACTION_EFFECT(BEGIN_PRODUCTION);
    TV2_ACTION_EFFECT(AUTOCREATE);
    TV2_ACTION_EFFECT(BEGIN_AI_TRIGGERS);
    TV2_ACTION_EFFECT(STOP_AI_TRIGGERS);
    TV2_ACTION_EFFECT(FIRE_SALE);
    TV2_ACTION_EFFECT(ALL_HUNT);
    TV2_ACTION_EFFECT(CHEER);
    TV2_ACTION_EFFECT(MAKE_ALLY);
    TV2_ACTION_EFFECT(MAKE_ENEMY);
    TV2_ACTION_EFFECT(PREFERRED_TARGET);
    TV2_ACTION_EFFECT(SET_AI_TRIGGER_TEAM_RATIO);
    TV2_ACTION_EFFECT(SET_TEAM_AIRCRAFT_RATIO);
    TV2_ACTION_EFFECT(SET_TEAM_INFANTRY_RATIO);
    TV2_ACTION_EFFECT(SET_TEAM_UNIT_RATIO);
    TV2_ACTION_EFFECT(BASE_BUILDING);
    TV2_ACTION_EFFECT(1_SPECIAL);
    TV2_ACTION_EFFECT(FULL_SPECIAL);
    TV2_ACTION_EFFECT(SET_TECH_LEVEL);
#if TV2_EDITION_QM
    TV2_ACTION_EFFECT(SetSWChargeLevel);
    TV2_ACTION_EFFECT(SetSWRechargeTime);
    TV2_ACTION_EFFECT(ResetSWRechargeTime);
    TV2_ACTION_EFFECT(ResetSW);
    TV2_ACTION_EFFECT(SetPreferredTargetCell);
    TV2_ACTION_EFFECT(ResetTargetCell);
    TV2_ACTION_EFFECT(SetBaseCenter);
    TV2_ACTION_EFFECT(ResetBaseCenter);
    TV2_ACTION_EFFECT(SetDefenseCell);
    TV2_ACTION_EFFECT(ResetDefenseCell);
    TV2_ACTION_EFFECT(RADAR_BLACKOUT);
    TV2_ACTION_EFFECT(TELEPORT_HOUSE);
    TV2_ACTION_EFFECT(DESTROY_ALL_OBJECTS);
    TV2_ACTION_EFFECT(DESTROY_ALL_BUILDINGS);
    TV2_ACTION_EFFECT(DESTROY_ALL_NON_NAVAL_UNITS);
    TV2_ACTION_EFFECT(DESTROY_ALL_NAVAL_UNITS);
    TV2_ACTION_EFFECT(MIND_CONTROL_BUILDINGS);
    TV2_ACTION_EFFECT(RELINQUISH_BUILDINGS);
    TV2_ACTION_EFFECT(RESTORE_STARTING_UNITS);
    TV2_ACTION_EFFECT(RESTORE_STARTING_BUILDINGS);
    TV2_ACTION_EFFECT(CreateBuildingAt);
    TV2_ACTION_EFFECT(FlashBuildingsOfType);
#endif
    // The effects on the game's state, its timer, variables and triggers, messages and media.
    TV2_ACTION_EFFECT(WIN);
    TV2_ACTION_EFFECT(LOSE);
    TV2_ACTION_EFFECT(ANNOUNCE_WIN);
    TV2_ACTION_EFFECT(ANNOUNCE_LOSE);
    TV2_ACTION_EFFECT(FORCE_END);
    TV2_ACTION_EFFECT(START_TIMER);
    TV2_ACTION_EFFECT(STOP_TIMER);
    TV2_ACTION_EFFECT(ADD_TIMER);
    TV2_ACTION_EFFECT(SUB_TIMER);
    TV2_ACTION_EFFECT(SET_TIMER);
    TV2_ACTION_EFFECT(SET_TIMER_TEXT);
    TV2_ACTION_EFFECT(SET_GLOBAL);
    TV2_ACTION_EFFECT(CLEAR_GLOBAL);
    TV2_ACTION_EFFECT(SET_LOCAL);
    TV2_ACTION_EFFECT(CLEAR_LOCAL);
    TV2_ACTION_EFFECT(DESTROY_TRIGGER);
    TV2_ACTION_EFFECT(FORCE_TRIGGER);
    TV2_ACTION_EFFECT(ENABLE_TRIGGER);
    TV2_ACTION_EFFECT(DISABLE_TRIGGER);
    TV2_ACTION_EFFECT(DESTROY_TAG);
    TV2_ACTION_EFFECT(TEXT_TRIGGER);
    TV2_ACTION_EFFECT(PLAY_MOVIE);
    TV2_ACTION_EFFECT(PLAY_INGAME_MOVIE);
    TV2_ACTION_EFFECT(PLAY_INGAME_MOVIE_PAUSE);
    TV2_ACTION_EFFECT(PLAY_SOUND);
    TV2_ACTION_EFFECT(PLAY_SOUND_RANDOM);
    TV2_ACTION_EFFECT(PLAY_SOUND_AT);
    TV2_ACTION_EFFECT(STOP_SOUND_AT);
    TV2_ACTION_EFFECT(PLAY_MUSIC);
    TV2_ACTION_EFFECT(PLAY_SPEECH);
    TV2_ACTION_EFFECT(RADAR_EVENT);
    TV2_ACTION_EFFECT(LOCK_INPUT);
    TV2_ACTION_EFFECT(UNLOCK_INPUT);
    TV2_ACTION_EFFECT(PAUSE_SCENARIO);
    TV2_ACTION_EFFECT(SWITCH_TAB);
    TV2_ACTION_EFFECT(FLASH_CAMEO);
    // The effects on objects and teams; each answers whether it happened.
    TV2_ACTION_EFFECT(CREATE_TEAM);
    TV2_ACTION_EFFECT(DESTROY_TEAM);
    TV2_ACTION_EFFECT(SPAWN_TEAM);
    TV2_ACTION_EFFECT(SPAWN_TEAM_AT_WP);
    TV2_ACTION_EFFECT(CHRONO_IN_TEAM);
    TV2_ACTION_EFFECT(FLASH_TEAM);
    TV2_ACTION_EFFECT(TALK_BUBBLE);
    TV2_ACTION_EFFECT(CHANGE_HOUSE);
    TV2_ACTION_EFFECT(ALL_CHANGE_HOUSE);
    TV2_ACTION_EFFECT(DESTROY_OBJECT);
    TV2_ACTION_EFFECT(SELL_ATTACHED);
    TV2_ACTION_EFFECT(TURN_OFF_ATTACHED);
    TV2_ACTION_EFFECT(TURN_ON_ATTACHED);
    TV2_ACTION_EFFECT(CHANGE_SPOTLIGHT_BEHAVIOR);
    TV2_ACTION_EFFECT(EJECT_OCCUPANTS);
    TV2_ACTION_EFFECT(GO_BERZERK);
    TV2_ACTION_EFFECT(WAKEUP_SELF);
    TV2_ACTION_EFFECT(WAKEUP_ALL_SLEEP);
    TV2_ACTION_EFFECT(WAKEUP_ALL_HARMLESS);
    TV2_ACTION_EFFECT(WAKEUP_GROUP);
    // The effects on the map, its shroud, the view and the world; each answers whether it happened.
    TV2_ACTION_EFFECT(REVEAL_ALL);
    TV2_ACTION_EFFECT(REVEAL_SOME);
    TV2_ACTION_EFFECT(REVEAL_ZONE);
    TV2_ACTION_EFFECT(REVEAL_AROUND_WAYPOINT);
    TV2_ACTION_EFFECT(RESHROUD);
    TV2_ACTION_EFFECT(CREEP_SHADOW);
    TV2_ACTION_EFFECT(RESIZE_PLAYER_VIEW);
    TV2_ACTION_EFFECT(CENTER_VIEWPOINT);
    TV2_ACTION_EFFECT(JUMP_VIEWPOINT);
    TV2_ACTION_EFFECT(ZOOM_IN);
    TV2_ACTION_EFFECT(ZOOM_OUT);
    TV2_ACTION_EFFECT(DZ);
    TV2_ACTION_EFFECT(PLAY_ANIM);
    TV2_ACTION_EFFECT(DO_EXPLOSION);
    TV2_ACTION_EFFECT(METEOR_IMPACT);
    TV2_ACTION_EFFECT(METEOR_SHOWER);
    TV2_ACTION_EFFECT(DAMAGE);
    TV2_ACTION_EFFECT(LIGHT_SMALL);
    TV2_ACTION_EFFECT(LIGHT_MEDIUM);
    TV2_ACTION_EFFECT(LIGHT_LARGE);
    TV2_ACTION_EFFECT(ION_CANNON);
    TV2_ACTION_EFFECT(MULTI_MISSILE);
    TV2_ACTION_EFFECT(CHEM_MISSILE);
    TV2_ACTION_EFFECT(LIGHTNING_STORM);
    TV2_ACTION_EFFECT(ION_STORM_START);
    TV2_ACTION_EFFECT(ION_STORM_STOP);
    TV2_ACTION_EFFECT(ION_LIGHTNING_STRIKE);
    TV2_ACTION_EFFECT(IRON_CURTAIN);
    TV2_ACTION_EFFECT(PARTICLE_ANIM);
    TV2_ACTION_EFFECT(REMOVE_PARTICLE_ANIM);
    TV2_ACTION_EFFECT(CREATE_CRATE);
    TV2_ACTION_EFFECT(REDUCE_VERDITE);
    TV2_ACTION_EFFECT(VEIN_GROWTH);
    TV2_ACTION_EFFECT(VRD_GROWTH);
    TV2_ACTION_EFFECT(ICE_GROWTH);
    TV2_ACTION_EFFECT(FLIP_TRAIN_CARGO);
    TV2_ACTION_EFFECT(SET_AMBIENT_STEP);
    TV2_ACTION_EFFECT(SET_AMBIENT_RATE);
    TV2_ACTION_EFFECT(SET_AMBIENT_LIGHT);
#if TV2_EDITION_QM
    TV2_ACTION_EFFECT(CENTER_ON_BASE);
    TV2_ACTION_EFFECT(CLEAR_SMUDGES);
    TV2_ACTION_EFFECT(SET_TINT_RED);
    TV2_ACTION_EFFECT(SET_TINT_GREEN);
    TV2_ACTION_EFFECT(SET_TINT_BLUE);
    TV2_ACTION_EFFECT(SET_CHRONO_SCREEN_EFFECT);
#endif
#undef TV2_ACTION_EFFECT

    enum { TYPE_NAME_SIZE = 25 };

    int HeapIndex;
    TActionClass* Next;
    TActionType Action;
    TeamTypeClass* TeamType;
    int Bounds[4];
    int Waypoint;
    int Value2;
    TagTypeClass* TagType;
    TriggerTypeClass* TriggerType;
#if TV2_EDITION_QM
    char TypeName[TYPE_NAME_SIZE];
#endif
    TStringID<31> Text;
    int Value;
};

// The building in the coordinate's cell, else its terrain object, else null (null too for the
// none cell).
ObjectClass* Coord_Object(Coord const& coord);

// What the actions' files share: the cell of a waypoint number (the none cell for an unset one or
// a number outside the table) and, in the expansion, the last techno type of exactly that name.
class TechnoTypeClass;
namespace taction_shared {
Cell Waypoint_Cell(int waypoint);
#if TV2_EDITION_QM
TechnoTypeClass* Techno_Type_Named(char const* name);
#endif
} // namespace taction_shared

// The meteors a shower of each size (the action's value) starts with, before the draw adds up
// to two.
enum { METEOR_SHOWER_SIZES = 3 };
extern int MeteorShowerSizes[METEOR_SHOWER_SIZES];

extern GUID CLSID_ActionClass;
extern DynamicVectorClass<TActionClass*> Actions;

TV2_ORIGINAL_NAME(TActionClass, "TActionClass");
