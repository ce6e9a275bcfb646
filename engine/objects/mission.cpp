// Mission names and the rules records of the missions.
#include "objects/mission.h"

#include <strings.h>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"

namespace {

// Drives an object's missions by a countdown: when the timer has run out, AI calls the handler for
// the current mission, and the number it returns is the wait until the next call. New missions
// come through QueueMission and Commence, or at once through Set_Mission, and both ways reset the
// step and timer. Override_Mission instead sets one mission aside for Restore_Mission and leaves
// step and timer running. The rest maps missions to names and to their rules records, whose rates
// in minutes become frames.
bool Is_Mission(MissionType mission) {
    return mission >= MISSION_SLEEP && mission < MISSION_COUNT;
}

// Truncates towards zero; a rate beyond the int range stops at its edge, and a rate that is no
// number gives 0.
int Frames_From_Minutes(double minutes) {
    // At 900 frames a minute, the default rate of 0.016 gives 14.4, which ends as 14.
    const double frames = minutes * 900.0;
    // Only a NaN differs from itself. It would pass both range tests below and reach the cast,
    // whose result would be undefined.
    if (!(frames == frames)) return 0;
    if (frames >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    if (frames <= -2147483648.0) return -2147483647 - 1;
    return int(frames);
}

} // namespace

MissionClass::MissionClass()
    : ObjectClass(), Mission(MISSION_NONE), SuspendedMission(MISSION_NONE), MissionQueue(MISSION_NONE),
      MissionDone(false), MissionStep(0), MissionStartFrame(0),
#if TV2_EDITION_QM
      GattlingCounter(0),
#endif
      MissionTimer(0) {
}

// Sets none of the mission fields itself; only the base and the timer are passed the marker.
MissionClass::MissionClass(NoInitClass const& noinit) : ObjectClass(noinit), MissionTimer(noinit) {}

MissionClass::~MissionClass() = default;

// Makes a mission begin afresh: the zero timer lets its handler run at the next AI call that gets
// that far.
void MissionClass::Start_Step() {
    MissionTimer = 0;
    MissionStep = 0;
    MissionStartFrame = Frame;
#if TV2_EDITION_QM
    GattlingCounter = 0;
#endif
    MissionDone = false;
}

void MissionClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    crc(int(Mission));
    crc(int(SuspendedMission));
    crc(int(MissionQueue));
    crc(MissionStep);
    // Feeds in the time left, not the timer's own fields.
    crc(Mission_Timer_Value());
    crc(MissionStartFrame);
}

void MissionClass::AI() {
    ObjectClass::AI();
    // Asked after the base class has run, since its AI may have ended the object.
    if (!IsAlive) return;
    if (MissionTimer.Value() > 0 || Strength < 1) return;
    int delay = 0;
    // The cast to int allows plain numbers as cases beside the named missions.
    switch (int(Mission)) {
    case MISSION_ATTACK:
        delay = Do_MISSION_ATTACK();
        break;
    case MISSION_MOVE:
        delay = Do_MISSION_MOVE();
        break;
    case MISSION_RETREAT:
        delay = Do_MISSION_RETREAT();
        break;
    case MISSION_GUARD:
    // Sticky shares the guard handler, as sabotage shares capture below. A handler that must tell
    // them apart has to look at Mission.
    case MISSION_STICKY:
        delay = Do_MISSION_GUARD();
        break;
    case MISSION_ENTER:
        delay = Do_MISSION_ENTER();
        break;
    case MISSION_CAPTURE:
    case MISSION_SABOTAGE:
        delay = Do_MISSION_CAPTURE();
        break;
    case MISSION_EATEN:
        delay = Do_MISSION_EATEN();
        break;
    case MISSION_HARVEST:
        delay = Do_MISSION_HARVEST();
        break;
    case MISSION_GUARD_AREA:
        delay = Do_MISSION_GUARD_AREA();
        break;
    case MISSION_RETURN:
        delay = Do_MISSION_RETURN();
        break;
    case MISSION_STOP:
        delay = Do_MISSION_STOP();
        break;
    case MISSION_AMBUSH:
        delay = Do_MISSION_AMBUSH();
        break;
    case MISSION_HUNT:
        delay = Do_MISSION_HUNT();
        break;
    case MISSION_UNLOAD:
        delay = Do_MISSION_UNLOAD();
        break;
    case MISSION_CONSTRUCTION:
        delay = Do_MISSION_CONSTRUCTION();
        break;
    case MISSION_SELLING:
        delay = Do_MISSION_DECONSTRUCTION();
        break;
    case MISSION_REPAIR:
        delay = Do_MISSION_REPAIR();
        break;
    case MISSION_RESCUE:
        delay = Do_MISSION_RESCUE();
        break;
    case MISSION_MISSILE:
        delay = Do_MISSION_MISSILE();
        break;
    case MISSION_HARMLESS:
        delay = Do_MISSION_HARMLESS();
        break;
    case MISSION_OPEN:
        delay = Do_MISSION_OPEN();
        break;
    case MISSION_PATROL:
        delay = Do_MISSION_PATROL();
        break;
    case MISSION_PARADROP_APPROACH:
        delay = Do_MISSION_PARADROP_APPROACH();
        break;
    case MISSION_PARADROP_OVERFLY:
        delay = Do_MISSION_PARADROP_OVERFLY();
        break;
    case MISSION_WAIT:
        delay = Do_MISSION_WAIT();
        break;
#if TV2_EDITION_QM
    case 30:
        delay = Do_MISSION_SPYPLANE_APPROACH();
        break;
    case 31:
        delay = Do_MISSION_SPYPLANE_OVERFLY();
        break;
#endif
    default:
        delay = Do_MISSION_SLEEP();
        break;
    }
    // Written after the handler returns, so it replaces any timer value set during the call,
    // including the 0 from Commence or Set_Mission. A handler that changes the mission thus also
    // decides by its return value when the new one first runs, and the object must still exist
    // here.
    MissionTimer = delay;
}

int MissionClass::Get_Mission() const {
    // An object with no current mission answers with the one it is about to start.
    return Mission == MISSION_NONE ? MissionQueue : Mission;
}

namespace {

// Selling may not be interrupted, and guarding does not end a wait.
bool Mission_Is_Protected(MissionType current, MissionType wanted) {
    return current == MISSION_SELLING || (wanted == MISSION_GUARD && current == MISSION_WAIT);
}

} // namespace

void MissionClass::QueueMission(MissionType mission, bool start_now) {
    if (Mission_Is_Protected(Mission, mission)) return;
    // Lets an order for the current mission displace a different waiting one: while guarding with
    // a move queued, a guard order replaces the move. With nothing else queued, the same order
    // changes nothing.
    const bool other_queued = MissionQueue != MISSION_NONE && MissionQueue != mission;
    if (mission != MISSION_NONE && (mission != Mission || other_queued)) {
        MissionQueue = mission;
        MissionDone = false;
    }
    // Starts whatever is queued, even if this call queued nothing: MISSION_NONE with `start_now`
    // can set off an earlier order.
    if (start_now && Ready_To_Next_Mission()) Commence();
}

bool MissionClass::Commence() {
    if (MissionQueue == MISSION_NONE) return false;
    Mission = MissionQueue;
    // Emptied here, so a second call returns false and does not restart the mission.
    MissionQueue = MISSION_NONE;
    Start_Step();
    return true;
}

// Discards a queued mission and, unlike QueueMission, also replaces selling. A suspended mission
// stays and can still be restored.
void MissionClass::Set_Mission(MissionType mission) {
    if (mission == MISSION_GUARD && Mission == MISSION_WAIT) return;
    Mission = mission;
    MissionQueue = MISSION_NONE;
    Start_Step();
}

// The two objects are ignored at this level. The timer is not reset, so the new mission's handler
// waits until the running delay is over.
void MissionClass::Override_Mission(MissionType mission, AbstractClass*, AbstractClass*) {
    if (Mission_Is_Protected(Mission, mission)) return;
    // A queued mission is the newer order, so it is kept in preference to the current one:
    // guarding with a move queued, an attack override suspends the move. There is one slot, so a
    // second override overwrites the first one's entry.
    SuspendedMission = (MissionQueue != MISSION_NONE) ? MissionQueue : Mission;
    Mission = mission;
    MissionDone = false;
}

// Step, timer and start frame carry on as they are; only the mission and its done flag change.
bool MissionClass::Restore_Mission() {
    if (SuspendedMission == MISSION_NONE) return false;
    Mission = SuspendedMission;
    SuspendedMission = MISSION_NONE;
    MissionDone = false;
    return true;
}

bool MissionClass::Has_Suspended_Mission() const {
    return SuspendedMission != MISSION_NONE;
}

#if TV2_EDITION_QM
bool MissionClass::Ready_To_Next_Mission() const {
    return true;
}
#else
bool MissionClass::Ready_To_Commence() const {
    return true;
}
#endif

int MissionClass::Mission_Timer_Value() const {
    return MissionTimer.Value();
}

MissionControlClass const* MissionClass::Current_Mission_Control() const {
    // The range test guards the array index, since Mission may hold MISSION_NONE.
    if (Is_Mission(Mission)) return &MissionControl[Mission];
    // Built once, and never one of MissionControl's rows, which the rules may change.
    static MissionControlClass const none = [] {
        // Fields not set below keep the constructor's defaults, so Retaliate and Scatter are true
        // in this record.
        MissionControlClass record;
        record.Mission = MissionType(0);
        record.Recruitable = false;
        record.Rate = 0.0;
        record.AARate = 0.0;
        return record;
    }();
    return &none;
}

// Other methods compare with MISSION_NONE alone, so a stray queued value would be started by
// Commence as if it were an order.
void MissionClass::Mend_Loaded_Missions() {
    if (!Is_Mission(Mission)) Mission = MISSION_NONE;
    if (!Is_Mission(SuspendedMission)) SuspendedMission = MISSION_NONE;
    if (!Is_Mission(MissionQueue)) MissionQueue = MISSION_NONE;
}

// The default handlers do nothing but wait 450 frames, half a minute at 900 frames a minute.
#define MISSION_HANDLER(NAME)                                                                                \
    int MissionClass::Do_MISSION_##NAME() {                                                                  \
        return 450;                                                                                          \
    }
MISSION_HANDLER(SLEEP)
MISSION_HANDLER(HARMLESS)
MISSION_HANDLER(AMBUSH)
MISSION_HANDLER(ATTACK)
MISSION_HANDLER(CAPTURE)
MISSION_HANDLER(EATEN)
MISSION_HANDLER(GUARD)
MISSION_HANDLER(GUARD_AREA)
MISSION_HANDLER(HARVEST)
MISSION_HANDLER(HUNT)
MISSION_HANDLER(MOVE)
MISSION_HANDLER(RETREAT)
MISSION_HANDLER(RETURN)
MISSION_HANDLER(STOP)
MISSION_HANDLER(UNLOAD)
MISSION_HANDLER(ENTER)
MISSION_HANDLER(CONSTRUCTION)
MISSION_HANDLER(DECONSTRUCTION)
MISSION_HANDLER(REPAIR)
MISSION_HANDLER(MISSILE)
MISSION_HANDLER(OPEN)
MISSION_HANDLER(RESCUE)
MISSION_HANDLER(PATROL)
MISSION_HANDLER(PARADROP_APPROACH)
MISSION_HANDLER(PARADROP_OVERFLY)
MISSION_HANDLER(WAIT)
#if TV2_EDITION_QM
MISSION_HANDLER(SPYPLANE_APPROACH)
MISSION_HANDLER(SPYPLANE_OVERFLY)
#endif
#undef MISSION_HANDLER

bool MissionClass::Is_Recruitable_Mission(MissionType mission) {
    // Having no mission counts as free to recruit, although the record Current_Mission_Control
    // gives for that case says false.
    if (!Is_Mission(mission)) return true;
    return MissionControl[mission].Recruitable;
}

MissionType MissionClass::Mission_From_Name(char const* name) {
    if (name == nullptr) return MISSION_NONE;
    for (int i = 0; i < MISSION_COUNT; i++) {
        // The table may have empty entries, which strcasecmp cannot take. Case is ignored and the
        // first match wins.
        if (Missions[i] != nullptr && strcasecmp(Missions[i], name) == 0) return MissionType(i);
    }
    return MISSION_NONE;
}

char const* MissionClass::Mission_Name(MissionType mission) {
    if (!Is_Mission(mission) || Missions[mission] == nullptr) return "<none>";
    return Missions[mission];
}

MissionControlClass::MissionControlClass()
    : Mission(MISSION_NONE), NoThreat(false), Zombie(false), Recruitable(true), Paralyzed(false),
      Retaliate(true), Scatter(true), Rate(0.016), AARate(0.016) {}

char const* MissionControlClass::Name() const {
    return MissionClass::Mission_Name(Mission);
}

// The section is named after the mission. Without it the record stays untouched; with it, missing
// keys other than AARate keep their present values, so several files can be read over one another.
bool MissionControlClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    char const* section = Name();
    if (ini.Find_Section(section) == nullptr) return false;
    NoThreat = ini.Get_Bool(section, "NoThreat", NoThreat);
    Zombie = ini.Get_Bool(section, "Zombie", Zombie);
    Recruitable = ini.Get_Bool(section, "Recruitable", Recruitable);
    Paralyzed = ini.Get_Bool(section, "Paralyzed", Paralyzed);
    Retaliate = ini.Get_Bool(section, "Retaliate", Retaliate);
    Scatter = ini.Get_Bool(section, "Scatter", Scatter);
    Rate = ini.Get_Float(section, "Rate", Rate);
    // The default is 0 and not the present value, so a section without this key follows Rate even
    // if an earlier file set AARate. With Rate=0.5 alone, both become 0.5, or 450 frames. An
    // explicit 0 does the same.
    AARate = ini.Get_Float(section, "AARate", 0.0);
    if (AARate == 0.0) AARate = Rate;
    return true;
}

int MissionControlClass::Normal_Delay() const {
    return Frames_From_Minutes(Rate);
}

int MissionControlClass::AA_Delay() const {
    return Frames_From_Minutes(AARate);
}
