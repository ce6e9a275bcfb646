// The logic layer's list, the logic tick, the letting go of dying things, and the detail level
// that follows the frame rate.
#include "game/logic.h"

#include "combat/bomb.h"
#include "combat/disklaser.h"
#include "combat/radsite.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/verdite.h"
#include "objects/factory.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "effects/kamikaze.h"
#include "units/aircraft.h"
#include "units/infantry.h"
#include "units/unit.h"
#include "buildings/building.h"

// Runs one game tick and keeps the list of objects that take part in it. LogicClass::AI springs
// the logic tags first, clears the change flags they read, then moves on to shroud, fog and light,
// teams, effects, the listed objects, the map, factories and houses. Submit and Remove keep each
// object's IsInLogic flag in step with the list, and Tick_In_Logic relies on that flag.
// Separately, Detail::GetMinFrameRate switches reduced effects on and off from the measured frame
// rate.
LogicClass Logic;
int LogicTriggerID = 0;
int FramesThisSecond = 0;

int FPSCounter::CurrentFrameRate = 0;
int FPSCounter::TotalFramesElapsed = 0;
int FPSCounter::TotalTimeElapsed = 0;
bool FPSCounter::ReducedEffects = false;

// The base edition's values are its own; the expansion's come from the executable, where they
// are 0 until the rules set them.
#if TV2_EDITION_QM
int Detail::MinFrameRate = 0;
int Detail::BufferZoneWidth = 0;
#else
int Detail::MinFrameRate = 15;
int Detail::BufferZoneWidth = 5;
#endif

namespace {

// Trigger events sprung at the logic tags.
enum : int {
    EVENT_TIMER_EXPIRED = 13,
    EVENT_MISSION_TIMER_EXPIRED = 14,
    EVENT_GLOBAL_SET = 27,
    EVENT_GLOBAL_CLEAR = 28,
    EVENT_LOCAL_SET = 36,
    EVENT_LOCAL_CLEAR = 37,
    EVENT_AMBIENT_BELOW = 45,
    EVENT_AMBIENT_ABOVE = 46,
    EVENT_CRATE_ANYWHERE = 50,
    EVENT_RANDOM_DELAY = 51,
};

// A StartedAt of -1 marks a stopped timer, which never counts as expired. One started at frame
// 1000 with a delay of 300 expires from frame 1300 on.
bool Mission_Timer_Expired(ScenarioClass const& scen) {
    CDTimerClass<FrameTimerClass> const& timer = scen.MissionTimer;
    return timer.StartedAt != -1 && Frame - timer.StartedAt >= timer.Delay;
}

// The first event of the list that fires ends the tag's turn.
bool Spring_Any(TagClass* tag, std::initializer_list<int> events) {
    for (int event : events) {
        if (tag->Spring(event)) return true;
    }
    return false;
}

} // namespace

// A tag fires for at most one event per tick, tried in the order written here. AI clears the
// change flags straight afterwards, so a change passed over because an earlier event fired is not
// offered to that tag again.
void Spring_Logic_Tags(ScenarioClass const& scen) {
    for (LogicTriggerID = 0; LogicTriggerID < LogicTags.Count(); LogicTriggerID++) {
        TagClass* const tag = LogicTags[LogicTriggerID];
        if (scen.CrateTaken && Spring_Any(tag, {EVENT_CRATE_ANYWHERE})) continue;
        if (scen.VariablesChanged &&
            Spring_Any(tag, {EVENT_GLOBAL_SET, EVENT_GLOBAL_CLEAR, EVENT_LOCAL_SET, EVENT_LOCAL_CLEAR}))
            continue;
        if (scen.LightingChanged && Spring_Any(tag, {EVENT_AMBIENT_BELOW, EVENT_AMBIENT_ABOVE})) continue;
        if (Spring_Any(tag, {EVENT_TIMER_EXPIRED, EVENT_RANDOM_DELAY})) continue;
        if (Mission_Timer_Expired(scen)) tag->Spring(EVENT_MISSION_TIMER_EXPIRED);
    }
}

namespace {

// A regrowth timer is due when it has run out, or is stopped with nothing left.
bool Due(CDTimerClass<FrameTimerClass> const& timer) {
    return timer.Value() == 0;
}

void Shroud_Regrowth(ScenarioClass& scen) {
    if (Rule == nullptr || !Rule->ShroudGrow || Rule->ShroudRate == 0 || !Due(scen.ShroudRegrowTimer)) return;
    // The timer is set again before the map is touched; a ShroudRate of 2 gives 1800 frames until
    // the next step. A rate of 0 turns regrowth off.
    scen.ShroudRegrowTimer = int(900 * Rule->ShroudRate);
    Map.Encroach_Shadow();
}

void Fog_Regrowth(ScenarioClass& scen) {
    if (Rule == nullptr || !scen.Special.IsFogOfWar || Rule->FogRate == 0 || !Due(scen.FogRegrowTimer))
        return;
    scen.FogRegrowTimer = int(900 * Rule->FogRate);
    Map.Encroach_Fog();
}

void Ambient_Fade(ScenarioClass& scen) {
    if (Rule == nullptr || scen.AmbientTarget == scen.AmbientCurrent || Rule->AmbientChangeRate == 0 ||
        !Due(scen.AmbientTimer))
        return;
    // A running flash sets its own pace for the fade; otherwise the rules' rate applies.
    bool flash = NukeFlash::IsFadingIn() || NukeFlash::IsFadingOut();
#if TV2_EDITION_QM
    flash = flash || ChronoScreenEffect::Active();
    if (!flash && PsyDom::Active()) {
        scen.AmbientTimer = scen.DominatorAmbientChangeRate;
    } else
#endif
    {
        scen.AmbientTimer = flash ? scen.NukeAmbientChangeRate : int(900 * Rule->AmbientChangeRate);
    }
    if (scen.AmbientTarget < 0) scen.AmbientTarget = 0;
    int const step = int(100 * Rule->AmbientChangeStep);
    // The last step is cut so that the level lands on the target and does not swing around it.
    // With a step of 25, going from 100 to 60 passes through 75 and then stops at 60.
    if (scen.AmbientTarget >= scen.AmbientCurrent) {
        int const next = scen.AmbientCurrent + step;
        scen.AmbientCurrent = next < scen.AmbientTarget ? next : scen.AmbientTarget;
    } else {
        int const next = scen.AmbientCurrent - step;
        scen.AmbientCurrent = next > scen.AmbientTarget ? next : scen.AmbientTarget;
    }
    // The tags have already been sprung when this is set, so they see the new light level in the
    // next tick.
    scen.LightingChanged = true;
    Map.Update_Cell_Colors();
    Map.Flag_To_Redraw(1);
}

bool Is_Network_Game() {
    return Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
}

template <class T> void Tick_In_Logic(DynamicVectorClass<T*>& list) {
    // Walked from the back, so an object that leaves the list during its turn does not make the
    // walk skip another.
    for (int i = list.Count() - 1; i >= 0; i--) {
        T* const object = list[i];
        if (object != nullptr && object->IsInLogic) object->AI();
    }
}

} // namespace

bool LogicClass::Submit(ObjectClass const* object, bool sort) {
    // An object already listed counts as submitted, so a second call cannot give it two turns per
    // tick. The flag is set only once the list has taken the object.
    if (object->IsInLogic) return true;
    if (!LayerClass::Submit(object, sort)) return false;
    const_cast<ObjectClass*>(object)->IsInLogic = true;
    return true;
}

void LogicClass::Remove(ObjectClass* object) {
    if (!object->IsInLogic) return;
    // Objects that die together leave in one pass.
    Leave_List(*this, static_cast<ObjectClass const*>(object));
    object->IsInLogic = false;
}

void LogicClass::Detach(AbstractClass const* thing, bool) {
    if (thing->Fetch_RTTI() != RTTI_TAG) return;
    // Tags are kept by their own pointers; the comparison needs only the address.
    for (int i = LogicTags.Count() - 1; i >= 0; i--) {
        if (static_cast<void const*>(LogicTags[i]) == static_cast<void const*>(thing))
            LogicTags.Delete_Index(i);
    }
}

void LogicClass::AI() {
    FramesThisSecond++;

    if (Scen != nullptr) {
        ScenarioClass& scen = *Scen;
        Spring_Logic_Tags(scen);
        // The expired timer is stopped only after the tags have been sprung, as they test the same
        // timer. Stopping it makes the expiry count for a single tick.
        if (Mission_Timer_Expired(scen)) {
            scen.MissionTimer.Delay = 0;
            scen.MissionTimer.StartedAt = -1;
            Map.Flag_To_Redraw(2);
        }
        scen.VariablesChanged = false;
        scen.LightingChanged = false;
        scen.CrateTaken = false;

        Shroud_Regrowth(scen);
        if (Frame % 120 == 0) Map.Refresh_Shroud();
        Fog_Regrowth(scen);
        Ambient_Fade(scen);
    }

    VerditeClass::Verdite_Growth();
    VerditeClass::Verdite_Spread();

#if TV2_EDITION_QM
    BombListInstance.Update();
    KamikazeInstance.Update();
#else
    BombList.Update();
    Kamikazes.Update();
#endif

    // Teams made during their turns wait for the next tick.
    // A team deleted during another's turn has left Teams and is not ticked.
    DynamicVectorClass<TeamClass*> teams;
    // The pointer alone does not identify a team, since a new one may be created at the address of
    // a deleted one. The serial number taken here tells them apart: a team is ticked only if it is
    // still in Teams and its number is unchanged.
    DynamicVectorClass<int> ids;
    for (int i = 0; i < Teams.Count(); i++) {
        teams.Add(Teams[i]);
        ids.Add(Teams[i]->Fetch_Serial());
    }
    for (int i = 0; i < teams.Count(); i++) {
        int const at = Teams.ID(teams[i]);
        if (at == -1 || Teams[at]->Fetch_Serial() != ids[i]) continue;
        teams[i]->AI();
    }

#if TV2_EDITION_QM
    for (int i = DiskLasers.Count() - 1; i >= 0; i--) DiskLasers[i]->AI();
#endif
    SpotLightClass::Update_All();
    LaserDrawClass::Update_All();
    IonStormClass::AI();
    for (int i = RadSites.Count() - 1; i >= 0; i--) RadSites[i]->AI();
    LightSourceClass::Process_Lighting(6, false);
    EMPulseClass::Update_All();

    // Objects added during the walk take their turn in this tick.
    for (int i = 0; i < Count(); i++) (*this)[i]->AI();

    if (Is_Network_Game()) {
        for (int i = 0; i < MoveFlashes.Count(); i++) MoveFlashes[i]->AI();
    }
    IonBlastClass::Update_All();
    AlphaShapeClass::Update_All();
    Map.Logic();
    if (TacticalMap != nullptr) TacticalMap->AI();
    for (int i = 0; i < Factories.Count(); i++) Factories[i]->AI();
    for (int i = 0; i < Houses.Count(); i++) {
        if (Houses[i] != nullptr) Houses[i]->AI();
    }

    // The view is moved last, so it follows the position the object reached in this tick.
    ObjectClass const* followed = Map.Object_To_Follow();
    if (followed != nullptr && TacticalMap != nullptr)
        TacticalMap->Set_Tactical_Position(followed->Center_Coord());
}

// The locomotors join this walk with the movement subsystem; until then no object has one.
void LogicClass::Environment_AI() {
    if (Scen == nullptr) return;
    Shroud_Regrowth(*Scen);
    Fog_Regrowth(*Scen);
}

void Logic_Objects_AI() {
    Tick_In_Logic(Buildings);
    Tick_In_Logic(Aircraft);
    Tick_In_Logic(Infantry);
    Tick_In_Logic(Units);
}

// Two thresholds keep the effects from flickering on and off. With a minimum of 15 and a buffer of
// 5, a rate of 14 turns reduced effects on and returns 20; they stay on at 17 and go off only when
// the rate reaches 20, which returns 15 again.
unsigned Detail::GetMinFrameRate() {
    unsigned const rate = unsigned(FPSCounter::CurrentFrameRate);
    unsigned const minimum = unsigned(MinFrameRate);
    unsigned const raised = unsigned(MinFrameRate + BufferZoneWidth);
    if (FPSCounter::ReducedEffects) {
        if (rate < raised) return raised;
        FPSCounter::ReducedEffects = false;
        return minimum;
    }
    if (rate >= minimum) return minimum;
    FPSCounter::ReducedEffects = true;
    return raised;
}

void Set_Frame_Rate_Limit(int rate) {
    Detail::MinFrameRate = rate;
}

void Set_Buffer_Zone_Width(int width) {
    Detail::BufferZoneWidth = width;
}
