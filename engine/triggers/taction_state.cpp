// Trigger actions on the game's state: the mission's end, its timer and variables, other triggers
// and tags, messages, sounds, music, speech, movies, radar events, the player's input and the
// sidebar.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "buildings/building.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "foundation/strtable.h"
#include "frontend/ingame.h"
#include "frontend/shell.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "map/terrain.h"
#include "movies/movie.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/voc.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taction.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

namespace taction_state_steps {

// Carries out trigger actions that change the scenario's state rather than act on units: ending
// the mission, running its timer, setting variables, steering other triggers and tags, and driving
// messages, sound, movies, input and the sidebar. An action first tests what it depends on and
// answers false, changing nothing, when that is absent; otherwise it passes its Value, Waypoint,
// Text or type to the scenario, the player's house, the map or the sound code. Timer actions store
// the new time or caption and then redraw the tab. Actions that force triggers or destroy tags can
// run inside a spring already in progress, so they share a list of forcing triggers and adjust the
// global walk indices.
WCHAR const NoCaption[1] = {0};

// Frames held inside the timer's range; seconds as frames at 15 a second.
int Clamp_Frames(long long frames) {
    return Saturated_Int(frames);
}

// The seconds arrive as a long long so that the product cannot overflow an int before it is
// clamped: 200,000,000 seconds make 3,000,000,000 frames, which only the clamp brings back into
// range.
int Frames_Of_Seconds(long long seconds) {
    return Clamp_Frames(seconds * 15);
}

// The player's country as its index in HouseTypes, the same numbering that the win and lose
// actions compare with Value. Without a player or a country the answer is -1. The cast drops const
// only for the lookup.
int Player_House_Type() {
    if (PlayerPtr == nullptr || PlayerPtr->Class == nullptr) return -1;
    return HouseTypes.ID(const_cast<HouseTypeClass*>(PlayerPtr->Class));
}

// Every timer action calls this last, after the new time, running state or caption is in place.
void Redraw_Timer() {
    Map.Redraw_Tab();
}

// The trigger's type is active at the scenario's difficulty.
bool Active_At_Difficulty(TriggerTypeClass const* type) {
    // With no scenario the difficulty counts as 1, so IsNormal decides.
    int const difficulty = Scen != nullptr ? Scen->Difficulty : 1;
    switch (difficulty) {
    case 0:
        return type->IsEasy;
    case 1:
        return type->IsNormal;
    case 2:
        return type->IsHard;
    // A difficulty outside 0 to 2 holds no trigger back.
    default:
        return true;
    }
}

// The triggers a force is springing now, innermost last: a trigger that forces itself, or one
// that forces another that forces it back, would spring without end.
DynamicVectorClass<TriggerClass const*> Forcing;

// Compares pointers, so another trigger of the same type is not taken for one already forcing.
bool Is_Forcing(TriggerClass const* trigger) {
    for (int i = 0; i < Forcing.Count(); i++)
        if (Forcing[i] == trigger) return true;
    return false;
}

// A walk index steps back as the tag's destruction would step it; never below 0 once the list
// is empty.
void Step_Back(int& index, DynamicVectorClass<TagClass*> const& list) {
    // An index of 3 becomes 2. An index of 0 becomes -1 while the list still has entries, so that
    // the walk's next increment lands on 0 again; with the list empty it stays at 0.
    index--;
    if (list.Count() == 0 && index < 0) index = 0;
}

// A tag in the middle of its spring would be freed under its own walk: it leaves every list now,
// as its destruction would take it off them, and goes after its spring.
void Retire_Springing_Tag(TagClass* tag) {
    // The detach comes before the index steps because Step_Back looks at how many entries are left
    // once the tag has gone.
    Detach_This_From_All(tag, true);
    // The walk indices are touched only while a game and its scenario are running, and the tag's
    // type is needed to tell which lists it was on.
    if (GameActive && ScenarioActive && tag->Class != nullptr) {
        int const attaches = tag->Class->Attaches_To();
        // The two bits are tested separately: a tag type may attach to both the logic and the map,
        // and then both walks step back.
        if ((attaches & ATTACHES_LOGIC) != 0) Step_Back(LogicTriggerID, LogicTags);
        if ((attaches & ATTACHES_MAP) != 0) Step_Back(MapTriggerID, MapTags);
    }
    // Marking keeps the object in memory for the spring that is still using it. The mark also
    // tells TAction_DESTROY_TAG not to retire the same tag twice.
    tag->Mark_To_Delete();
}

// The coordinate of a waypoint number; the none coordinate outside the table.
Coord Waypoint_Coord(int waypoint) {
    if (Scen == nullptr || waypoint < 0 || waypoint >= ScenarioClass::WAYPOINT_COUNT) return COORD_NONE;
    return Scen->Get_Waypoint_Coord(waypoint);
}

} // namespace taction_state_steps

using taction_state_steps::Clamp_Frames;
using taction_state_steps::Frames_Of_Seconds;
using taction_state_steps::Player_House_Type;
using taction_state_steps::Redraw_Timer;

// Value names the winning country, not the player. With Value 3 a player of country 3 is flagged
// to win, and a player of country 5 is flagged to lose.
bool TActionClass::TAction_WIN(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (PlayerPtr == nullptr) return false;
    if (Value == Player_House_Type()) {
        PlayerPtr->Flag_To_Win(false);
    } else {
        PlayerPtr->Flag_To_Lose(false);
    }
    return true;
}

// The mirror of TAction_WIN: Value names the losing country, so a player of any other country
// wins.
bool TActionClass::TAction_LOSE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (PlayerPtr == nullptr) return false;
    if (Value == Player_House_Type()) {
        PlayerPtr->Flag_To_Lose(false);
    } else {
        PlayerPtr->Flag_To_Win(false);
    }
    return true;
}

// Value plays no part here: the player wins whatever his country, and the flag call gets true
// where TAction_WIN gives false.
bool TActionClass::TAction_ANNOUNCE_WIN(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (PlayerPtr == nullptr) return false;
    PlayerPtr->Flag_To_Win(true);
    return true;
}

bool TActionClass::TAction_ANNOUNCE_LOSE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (PlayerPtr == nullptr) return false;
    PlayerPtr->Flag_To_Lose(true);
    return true;
}

bool TActionClass::TAction_FORCE_END(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (PlayerPtr == nullptr) return false;
    PlayerPtr->Flag_To_End();
    return true;
}

bool TActionClass::TAction_START_TIMER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // A timer that is already running is left alone and the action answers false;
    // TAction_STOP_TIMER likewise refuses one that is not running.
    if (Scen == nullptr || Scen->MissionTimer.Is_Active()) return false;
    Scen->MissionTimer.Start();
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_STOP_TIMER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr || !Scen->MissionTimer.Is_Active()) return false;
    Scen->MissionTimer.Stop();
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_ADD_TIMER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    long long const left = Scen->MissionTimer.Value();
    // Both terms are long long, so the sum is exact before it is clamped. With 1200 frames left
    // and a Value of 60, the timer becomes 1200 + 900 = 2100 frames.
    Scen->MissionTimer = Clamp_Frames(left + static_cast<long long>(Value) * 15);
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_SUB_TIMER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    long long const left = Scen->MissionTimer.Value();
    long long const taken = static_cast<long long>(Value) * 15;
    // Taking away more than is left stops at zero instead of going negative. With 600 frames left,
    // a Value of 30 takes 450 and leaves 150; a Value of 60 would take 900 and leaves 0.
    Scen->MissionTimer = taken >= left ? 0 : Clamp_Frames(left - taken);
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_SET_TIMER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    // The new time replaces the old one, and any earlier caption goes with it, so a caption has to
    // be set after the time.
    Scen->MissionTimer = Frames_Of_Seconds(Value);
    Scen->MissionTimerText = taction_state_steps::NoCaption;
    Scen->MissionTimerLabel[0] = '\0';
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_SET_TIMER_TEXT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    if (Text) {
        // strncpy writes no terminator when the label fills the space it is given, so the last
        // byte is set by hand. A longer label is cut to fit.
        std::strncpy(Scen->MissionTimerLabel, Text.Peek(), sizeof Scen->MissionTimerLabel - 1);
        Scen->MissionTimerLabel[sizeof Scen->MissionTimerLabel - 1] = '\0';
        // The caption is looked up by the stored label, not by Text, so the two agree even when
        // the label was cut.
        Scen->MissionTimerText = StringTable::LoadString(Scen->MissionTimerLabel);
    } else {
        Scen->MissionTimerLabel[0] = '\0';
        Scen->MissionTimerText = taction_state_steps::NoCaption;
    }
    Redraw_Timer();
    return true;
}

bool TActionClass::TAction_SET_GLOBAL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The answer is the scenario's own, passed on unchanged; a missing scenario answers false
    // before the call is made.
    return Scen != nullptr && Scen->Set_Global_To(Value, true);
}

bool TActionClass::TAction_CLEAR_GLOBAL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Scen != nullptr && Scen->Set_Global_To(Value, false);
}

bool TActionClass::TAction_SET_LOCAL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Scen != nullptr && Scen->Set_Local_To(Value, true);
}

bool TActionClass::TAction_CLEAR_LOCAL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Scen != nullptr && Scen->Set_Local_To(Value, false);
}

// Both editions mark: the springing trigger and its tag may still be walking the lists that a
// deletion here would change under them. A marked trigger never springs again.
bool TActionClass::TAction_DESTROY_TRIGGER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TriggerType == nullptr) return false;
    // Every trigger of the type is marked, not just the first. The action answers true even when
    // there is none.
    for (int i = Triggers.Count() - 1; i >= 0; i--) {
        TriggerClass* const trigger = Triggers[i];
        if (trigger != nullptr && trigger->Class == TriggerType) trigger->Mark_To_Delete();
    }
    return true;
}

bool TActionClass::TAction_FORCE_TRIGGER(HouseClass*, ObjectClass*, TriggerClass* trigger, Cell const&) {
    using taction_state_steps::Forcing;
    if (TriggerType == nullptr) return false;
    // The acting trigger goes on the list before anything springs, so nested forces can see it. If
    // A forces B and B forces A, the list grows to A, B; B's force then skips A, and each force
    // takes its own entry off as it ends.
    Forcing.Add(trigger);
    int const depth = Forcing.Count();
    // The count is read afresh on each step because a spring can run actions that change the list.
    for (int i = 0; i < Triggers.Count(); i++) {
        TriggerClass* const forced = Triggers[i];
        if (forced == nullptr || forced->Class != TriggerType || taction_state_steps::Is_Forcing(forced))
            continue;
        // A forced spring has no object and no cell behind it, so the forced trigger's actions get
        // none from here.
        forced->Spring(nullptr, CELL_NONE);
    }
    // Nested forces have removed their own entries by now, so at an unchanged depth the last entry
    // is the one added above.
    if (Forcing.Count() == depth) Forcing.Delete_Index(depth - 1);
    return true;
}

bool TActionClass::TAction_ENABLE_TRIGGER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TriggerType == nullptr) return false;
    for (int i = 0; i < Triggers.Count(); i++) {
        TriggerClass* const trigger = Triggers[i];
        if (trigger == nullptr || trigger->Class != TriggerType) continue;
        // A trigger whose type is not meant for this difficulty keeps its present state.
        // TAction_DISABLE_TRIGGER makes no such test.
        if (taction_state_steps::Active_At_Difficulty(trigger->Class)) trigger->Enable();
    }
    return true;
}

bool TActionClass::TAction_DISABLE_TRIGGER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TriggerType == nullptr) return false;
    for (int i = 0; i < Triggers.Count(); i++) {
        TriggerClass* const trigger = Triggers[i];
        if (trigger != nullptr && trigger->Class == TriggerType) trigger->Disable();
    }
    return true;
}

bool TActionClass::TAction_DESTROY_TAG(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TagType == nullptr) return false;
    // The type is held in a local so that the comparison does not depend on the member while tags
    // are being destroyed.
    TagTypeClass* const type = TagType;
    int i = 0;
    // The index moves on only past an entry that stays. When a deleted tag leaves the list, the
    // next one slides into its index and is looked at there.
    while (i < Tags.Count()) {
        TagClass* const tag = Tags[i];
        if (tag == nullptr || tag->Class != type) {
            i++;
            continue;
        }
        if (tag->IsSpringing) {
            // Retiring a marked tag again would step the walk indices back a second time for one
            // removal.
            if (!tag->IsToDelete) taction_state_steps::Retire_Springing_Tag(tag);
            i++;
            continue;
        }
        // After this the pointer is only compared with the list's entry, never followed.
        delete tag;
        // A tag that failed to leave the list is stepped over, so the walk ends.
        if (i < Tags.Count() && Tags[i] == tag) i++;
    }
    return true;
}

bool TActionClass::TAction_TEXT_TRIGGER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!Text) return false;
#if TV2_EDITION_QM
    int const side = Scen != nullptr ? Scen->PlayerSide : 0;
    // Side 0 gets colour 2, side 1 gets colour 1 and any other side gets 5. Without a scenario the
    // side counts as 0, hence colour 2, whereas the base edition falls to 1.
    int const color = side == 0 ? 2 : side == 1 ? 1 : 5;
#else
    int const color = Scen != nullptr && Scen->IsPlayerSide0 ? 2 : 1;
#endif
    int const scheme = Session.Color_Index_To_Scheme(color);
    // The delay is a rules value: one beyond the timeout's range lasts as long as it can.
    double const frames = (Rule != nullptr ? Rule->MessageDelay : 0.0) * 900.0;
    // A delay of 0.5 gives 450 frames. The NaN test comes first because NaN fails both range
    // comparisons and would reach the cast, which is undefined for it and for values outside int.
    int const timeout = std::isnan(frames)          ? 0
                        : frames >= double(INT_MAX) ? INT_MAX
                        : frames <= double(INT_MIN) ? INT_MIN
                                                    : int(frames);
    Session.Messages.Add_Message(nullptr, 0, StringTable::LoadString(Text.Peek()), scheme, 16454, timeout,
                                 false);
    return true;
}

bool TActionClass::TAction_PLAY_MOVIE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    // The steps after the movie undo those before it in reverse order: display mode, then mouse,
    // then interface art. A step added on one side needs its partner on the other.
    Load_Interface_Art();
    if (MouseCursor != nullptr) MouseCursor->Release_Mouse();
    Select_Game_Display_Mode(false);
    Play_Movie(VQType(Value), THEME_NONE, true, true, true);
    Select_Game_Display_Mode(true);
    if (MouseCursor != nullptr) MouseCursor->Capture_Mouse();
    Free_Interface_Art();
#else
    Play_Movie(VQType(Value), THEME_NONE, true, true, true);
#endif
    return true;
}

bool TActionClass::TAction_PLAY_INGAME_MOVIE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The flag is the only difference from TAction_PLAY_INGAME_MOVIE_PAUSE, which passes true.
    Play_Ingame_Movie(VQType(Value), false);
    return true;
}

bool TActionClass::TAction_PLAY_INGAME_MOVIE_PAUSE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    Play_Ingame_Movie(VQType(Value), true);
    return true;
}

bool TActionClass::TAction_PLAY_SOUND(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    VocClass::PlayGlobal(Value, 1.0f, 8192, nullptr);
    return true;
}

// With no waypoint set there is no place to play at.
bool TActionClass::TAction_PLAY_SOUND_RANDOM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    // The size of the local array. The loop below also stops at this count, so a larger waypoint
    // table cannot run past the end.
    enum { MOST = 400 };
    Cell cells[MOST];
    int count = 0;
    for (int waypoint = 0; waypoint < ScenarioClass::WAYPOINT_COUNT && count < MOST; waypoint++)
        if (Scen->Is_Valid_Waypoint(waypoint)) cells[count++] = Scen->Get_Waypoint_Cell(waypoint);
    // This must come before the draw, whose upper bound would otherwise be -1.
    if (count == 0) return false;
    // The draw is among the gathered cells, not the waypoint numbers, so unset waypoints cost no
    // misses: with only 2, 7 and 9 set, it picks from 0 to 2. It uses the scenario's own generator
    // and so advances its sequence.
    int const pick = Scen->RandomNumber(0, count - 1);
    VocClass::PlayIndexAtPos(Value, Cell_Centre(cells[pick], 0), 0);
    return true;
}

bool TActionClass::TAction_PLAY_SOUND_AT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Waypoint < 0 || Waypoint >= ScenarioClass::WAYPOINT_COUNT) return false;
    Coord const at = taction_state_steps::Waypoint_Coord(Waypoint);
    // An object found at the waypoint takes the sound as its ambient sound; with none there, the
    // sound is played at the bare coordinate.
    if (ObjectClass* const object = Coord_Object(at)) {
        object->Set_Ambient_Sound(Value);
    } else {
        VocClass::PlayIndexAtPos(Value, at, 1);
    }
    return true;
}

bool TActionClass::TAction_STOP_SOUND_AT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Waypoint < 0 || Waypoint >= ScenarioClass::WAYPOINT_COUNT) return false;
    Coord const at = taction_state_steps::Waypoint_Coord(Waypoint);
    // Follows the same two branches as TAction_PLAY_SOUND_AT: -1 replaces the object's ambient
    // sound, and without an object the sound is stopped by its coordinate.
    if (ObjectClass* const object = Coord_Object(at)) {
        object->Set_Ambient_Sound(-1);
    } else {
        VocClass::Stop_At(at, 1);
    }
    return true;
}

bool TActionClass::TAction_PLAY_MUSIC(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The song is handed to the theme queue; nothing here stops the one now playing.
    Theme.Queue_Song(Value);
    return true;
}

bool TActionClass::TAction_PLAY_SPEECH(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    VoxClass::PlayIndex(Value, 2, -1);
#else
    Queue_Speech(Value, 2, -1);
#endif
    return true;
}

bool TActionClass::TAction_RADAR_EVENT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Submit_Radar_Event(RadarEventType(Value), taction_shared::Waypoint_Cell(Waypoint));
}

bool TActionClass::TAction_LOCK_INPUT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    // Nothing half-chosen survives the lock: no pending placement or weapon, no map mode.
    Map.PendingObject = nullptr;
    Map.PendingObjectType = nullptr;
    Map.PendingTargetIndex = -1;
    Map.Set_Cursor_Shape(nullptr);
    Map.Repair_Mode_Control(0);
    Map.Sell_Mode_Control(0);
    Map.IsPowerMode = false;
    Map.IsWaypointMode = false;
    Map.IsPlaceBeaconMode = false;
#endif
    // The lock comes last, after the pending choices are cleared. In the base edition it is the
    // only step.
    Lock_Scenario_Input();
    return true;
}

bool TActionClass::TAction_UNLOCK_INPUT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    Unlock_Scenario_Input();
    return true;
}

bool TActionClass::TAction_PAUSE_SCENARIO(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    Hold_Scenario(Value);
    return true;
}

bool TActionClass::TAction_SWITCH_TAB(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The range tests stand first because they guard the index into Column. A tab with nothing to
    // build is refused, and the current tab stays.
    if (Value < 0 || Value >= SidebarClass::COLUMNS || !Map.Column[Value].Has_Buildables()) return false;
    Map.Select_Tab(Value);
    return true;
}

bool TActionClass::TAction_FLASH_CAMEO(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    // This edition finds the type by TypeName, which leaves Value free as the flash argument. The
    // base edition spends Value on the index into TechnoTypes and takes that argument from Value2.
    TechnoTypeClass* const type = taction_shared::Techno_Type_Named(TypeName);
    if (type == nullptr) return false;
    Map.Flash_Cameo(type, Value);
#else
    // The range is checked before the entry is read, and an empty entry is refused like an index
    // outside the list.
    if (Value < 0 || Value >= TechnoTypes.Count() || TechnoTypes[Value] == nullptr) return false;
    Map.Flash_Cameo(TechnoTypes[Value], Value2);
#endif
    return true;
}
